/*
 * Exercises the shared URL cache through its disk store: bodies go in and come back by full URL,
 * query included, and a miss gives an empty optional. Both tests work on the one shared cache,
 * with a temporary home set up around each.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/URLCache.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class URLCacheTest : public ::testing::Test {
protected:
    TemporaryHome home;
    URLCache& cache() { return URLCache::sharedURLCache(); }
};

TEST_F(URLCacheTest, KeepsEachBodyUnderTheCachesFolderByURL)
{
    cache().storeCachedResponse("http://h/a?x=1", "first");
    cache().storeCachedResponse("http://h/a?x=2", "second body");
    cache().storeCachedResponse("http://h/a?x=1", "replaced");

    EXPECT_EQ(cache().cachedResponseForURL("http://h/a?x=1"), std::optional<std::string>("replaced"));
    EXPECT_EQ(cache().cachedResponseForURL("http://h/a?x=2"), std::optional<std::string>("second body"));
    EXPECT_FALSE(cache().cachedResponseForURL("http://h/other"));
    // 8 + 11 = 19 bytes: the overwritten "first" no longer counts, and nothing but the bodies
    // does.
    EXPECT_EQ(cache().currentDiskUsage(), std::string("replaced").size() + std::string("second body").size());
    EXPECT_EQ(FileManager::stringByDeletingLastPathComponent(cache().diskPath()), Paths::caches());
}

TEST_F(URLCacheTest, RemovingAllEmptiesTheDiskStoreAndLeavesOtherCachesAlone)
{
    const std::string neighbour = FileManager::stringByAppendingPathComponent(Paths::caches(), "keep.txt");
    // The neighbour is written before anything is cached, so its folder has to be made here.
    ASSERT_TRUE(FileManager::createDirectory(Paths::caches()));
    ASSERT_TRUE(FileManager::writeFile(neighbour, "kept"));
    cache().storeCachedResponse("http://h/a", "body");

    cache().removeAllCachedResponses();

    EXPECT_FALSE(cache().cachedResponseForURL("http://h/a"));
    EXPECT_EQ(cache().currentDiskUsage(), 0u);
    // The store's own folder goes too, not just the bodies in it.
    EXPECT_FALSE(FileManager::directoryExists(cache().diskPath()));
    EXPECT_TRUE(FileManager::fileExists(neighbour));
    // Emptying an empty cache is no error, and the cache works again afterwards.
    cache().removeAllCachedResponses();
    // Storing has to bring back the folder that the removal deleted.
    cache().storeCachedResponse("http://h/b", "again");
    EXPECT_EQ(cache().cachedResponseForURL("http://h/b"), std::optional<std::string>("again"));
}

} // namespace
