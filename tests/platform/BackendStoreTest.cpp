#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/services/BackendStore.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::BackendStore;
using platform::FileManager;
using platform::Json;

namespace {

class BackendStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.resetForTesting();
        platform::Log::startCapture();
    }
    void TearDown() override
    {
        platform::Log::stopCapture();
        backend.resetForTesting();
    }

    // The launch's three calls, as the app makes them.
    bool launch(const std::string& applicationId, const std::string& clientKey)
    {
        backend.enableLocalDatastore();
        backend.setApplicationIdClientKey(applicationId, clientKey);
        return backend.trackAppOpenedWithLaunchOptions(Json::object());
    }

    std::string storePath() const { return home / "Library/backend/backend.sqlite"; }

    TemporaryHome home;
    BackendStore& backend = BackendStore::shared();
};

TEST_F(BackendStoreTest, AppOpensAreKeptInAPrivateLocalStoreAcrossRestarts)
{
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_TRUE(backend.isLocalDatastoreEnabled());
    EXPECT_EQ(backend.appOpenedCount(), 1);
    backend.resetForTesting();
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 2);

    struct stat info {};
    ASSERT_EQ(::stat(storePath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(BackendStoreTest, AnEmptyKeyLeavesTheBackendUnavailable)
{
    const struct {
        const char* applicationId;
        const char* clientKey;
    } cases[] = {{"", "client-key"}, {"app-id", ""}, {"", ""}};
    for (const auto& c : cases) {
        backend.resetForTesting();
        EXPECT_FALSE(backend.setApplicationIdClientKey(c.applicationId, c.clientKey));
        EXPECT_FALSE(backend.isInitialized());
        EXPECT_FALSE(backend.trackAppOpenedWithLaunchOptions(Json::object()));
        EXPECT_EQ(backend.appOpenedCount(), 0);
    }
    EXPECT_FALSE(FileManager::fileExists(storePath()));
}

TEST_F(BackendStoreTest, TheLocalDatastoreCannotBeEnabledAfterStart)
{
    ASSERT_TRUE(backend.setApplicationIdClientKey("app-id", "client-key"));
    backend.enableLocalDatastore();
    EXPECT_FALSE(backend.isLocalDatastoreEnabled());
}

TEST_F(BackendStoreTest, ADamagedStoreIsSetAsideAndEventsAreKeptInANewOne)
{
    FileManager::createDirectory(home / "Library/backend");
    FileManager::writeFile(storePath(), "not a database at all");
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 1);
    std::vector<std::string> folder = FileManager::subpaths(home / "Library/backend");
    const auto aside = std::find_if(folder.begin(), folder.end(), [](const std::string& name) {
        return name.starts_with("backend.sqlite.damaged-");
    });
    ASSERT_NE(aside, folder.end());
    EXPECT_EQ(FileManager::readFile(home / ("Library/backend/" + *aside)), "not a database at all");
    backend.resetForTesting();
    ASSERT_TRUE(launch("app-id", "client-key"));
    EXPECT_EQ(backend.appOpenedCount(), 2) << "the new store keeps them";
}

} // namespace
