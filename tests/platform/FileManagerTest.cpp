/*
 * Checks what FileManager does to real files and folders and to path strings alone. The disk tests
 * work inside the fixture's temporary home: they build a small tree with createDirectory and
 * writeFile, then inspect it through FileManager's own queries and through stat for the permission
 * bits. Set-up steps use ASSERT, so a failed write ends the test before later checks can mislead.
 * The free-space test sets an override through a static call and has to clear it before it ends.
 * The path tests need no fixture because they compare text.
 */
#include "platform/foundation/FileManager.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::FileManager;

namespace {

// The mask drops the file-type bits, so a private folder compares as plain 0700.
mode_t permissions(const std::string& path)
{
    // Zeroed first, so a failed stat yields 0 and matches neither 0700 nor 0600.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class FileManagerTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees another's files.
    TemporaryHome home;
    std::string path(const std::string& relative) const { return home / relative; }
};

TEST_F(FileManagerTest, CreatesPrivateFoldersWithTheirParents)
{
    const std::string deep = path("Library/appdata/chatbuffer");
    EXPECT_TRUE(FileManager::createDirectory(deep));
    EXPECT_TRUE(FileManager::directoryExists(deep));
    EXPECT_EQ(permissions(deep), 0700u);
    // The parent made along the way must be as private as the folder that was asked for.
    EXPECT_EQ(permissions(path("Library/appdata")), 0700u);
    EXPECT_TRUE(FileManager::createDirectory(deep)) << "an existing folder is success";

    ASSERT_TRUE(FileManager::writeFile(path("file"), "x"));
    // An existing folder counts as success, but a regular file in the way does not, whether it is
    // the target itself or a parent of it.
    EXPECT_FALSE(FileManager::createDirectory(path("file")));
    EXPECT_FALSE(FileManager::createDirectory(path("file/below")));
    EXPECT_TRUE(FileManager::fileExists(path("file")));
    EXPECT_FALSE(FileManager::directoryExists(path("file")));
}

TEST_F(FileManagerTest, RemoveItemTakesWholeFoldersAndAcceptsMissingOnes)
{
    ASSERT_TRUE(FileManager::createDirectory(path("Documents/videos/sub")));
    ASSERT_TRUE(FileManager::writeFile(path("Documents/videos/a.mp4"), "aaaa"));
    ASSERT_TRUE(FileManager::writeFile(path("Documents/videos/sub/b.mp4"), "bb"));
    ASSERT_TRUE(FileManager::writeFile(path("Documents/keep.txt"), "k"));

    EXPECT_TRUE(FileManager::removeItem(path("Documents/videos")));
    EXPECT_FALSE(FileManager::fileExists(path("Documents/videos")));
    EXPECT_TRUE(FileManager::fileExists(path("Documents/keep.txt")));
    // Removing something already gone succeeds, so callers need no existence check first. An empty
    // path is refused below.
    EXPECT_TRUE(FileManager::removeItem(path("Documents/videos")));
    EXPECT_TRUE(FileManager::removeItem(path("Documents/keep.txt")));
    EXPECT_FALSE(FileManager::removeItem(""));
}

TEST_F(FileManagerTest, SubpathsListEverythingBelowInNameOrderParentsFirst)
{
    ASSERT_TRUE(FileManager::createDirectory(path("v/b/inner")));
    ASSERT_TRUE(FileManager::writeFile(path("v/b/inner/x"), "1"));
    ASSERT_TRUE(FileManager::writeFile(path("v/a.mp4"), "1"));
    ASSERT_TRUE(FileManager::writeFile(path("v/c"), "1"));
    // Results are relative to the folder asked about. "b" comes before "b/inner" and "b/inner/x",
    // so a caller recreating the tree in this order meets each parent first.
    EXPECT_EQ(FileManager::subpaths(path("v")), (std::vector<std::string>{"a.mp4", "b", "b/inner", "b/inner/x", "c"}));
    // A missing folder and a plain file both give an empty list, so the result alone can't tell
    // them from an empty folder.
    EXPECT_TRUE(FileManager::subpaths(path("missing")).empty());
    EXPECT_TRUE(FileManager::subpaths(path("v/c")).empty());
}

TEST_F(FileManagerTest, SizesCountTheBytesOfFiles)
{
    ASSERT_TRUE(FileManager::createDirectory(path("videos/day1")));
    ASSERT_TRUE(FileManager::writeFile(path("videos/one.mp4"), std::string(1500, 'a')));
    ASSERT_TRUE(FileManager::writeFile(path("videos/day1/two.mp4"), std::string(2500, 'b')));
    ASSERT_TRUE(FileManager::writeFile(path("videos/day1/empty"), ""));
    EXPECT_EQ(FileManager::itemSize(path("videos/one.mp4")), 1500u);
    // A folder's own itemSize is 0 although it holds 2500 bytes; folderSize is the call that
    // descends, giving 1500 + 2500 + 0 = 4000.
    EXPECT_EQ(FileManager::itemSize(path("videos/day1")), 0u);
    EXPECT_EQ(FileManager::itemSize(path("nothing")), 0u);
    EXPECT_EQ(FileManager::folderSize(path("videos")), 4000u);
    EXPECT_EQ(FileManager::folderSize(path("nothing")), 0u);
}

TEST_F(FileManagerTest, WriteReplacesAtomicallyAndPrivately)
{
    const std::string file = path("data.bin");
    // The explicit length of 6 keeps the leading zero byte, which would otherwise end the literal
    // and leave an empty string.
    const std::string bytes("\0\xFFpng\n", 6);
    // These 28 bytes are replaced by 6, so a write that failed to truncate would show a leftover
    // tail.
    ASSERT_TRUE(FileManager::writeFile(file, "old contents that are longer"));
    ::chmod(file.c_str(), 0644);
    // The file was just opened up to 0644; finding 0600 afterwards shows that the replacement does
    // not inherit the old mode.
    ASSERT_TRUE(FileManager::writeFile(file, bytes));
    EXPECT_EQ(FileManager::readFile(file), bytes);
    EXPECT_EQ(permissions(file), 0600u);
    EXPECT_EQ(FileManager::subpaths(home.path()), (std::vector<std::string>{"data.bin"})) << "no temporary file is left";
}

TEST_F(FileManagerTest, WriteAndReadFailWithoutSideEffects)
{
    // writeFile does not create missing parents, and the failed attempt leaves no part of the path
    // behind.
    EXPECT_FALSE(FileManager::writeFile(path("no/such/folder/f"), "x"));
    EXPECT_FALSE(FileManager::fileExists(path("no")));
    ASSERT_TRUE(FileManager::createDirectory(path("dir")));
    EXPECT_FALSE(FileManager::writeFile(path("dir"), "x"));
    EXPECT_TRUE(FileManager::directoryExists(path("dir")));
    // A read that fails gives nullopt, while an empty file gives an empty string; callers rely on
    // that difference.
    EXPECT_EQ(FileManager::readFile(path("missing")), std::nullopt);
    EXPECT_EQ(FileManager::readFile(path("dir")), std::nullopt);
    ASSERT_TRUE(FileManager::writeFile(path("empty"), ""));
    EXPECT_EQ(FileManager::readFile(path("empty")), std::string());
}

TEST_F(FileManagerTest, UniqueFilesAreNewPrivateAndKeepTheirSuffix)
{
    const std::string first = FileManager::createUniqueFile(home.path(), "trim.", ".mp4");
    // The same arguments again must produce a second file, not the first one's name.
    const std::string second = FileManager::createUniqueFile(home.path(), "trim.", ".mp4");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    for (const std::string& made : {first, second}) {
        EXPECT_EQ(FileManager::stringByDeletingLastPathComponent(made), home.path()) << made;
        EXPECT_TRUE(FileManager::lastPathComponent(made).starts_with("trim.")) << made;
        EXPECT_EQ(FileManager::pathExtension(made), "mp4") << made;
        // Comparing with an empty string also proves that the file exists, since a missing one
        // would read as nullopt.
        EXPECT_EQ(FileManager::readFile(made), std::string()) << made;
        EXPECT_EQ(permissions(made), 0600u) << made;
    }
    // Failure is reported as an empty path, so callers must test for that before using the result.
    EXPECT_EQ(FileManager::createUniqueFile(path("no/such/folder"), "trim.", ".mp4"), "");
}

TEST_F(FileManagerTest, FreeSpaceIsKnownForExistingPathsOnlyAndCanBePretended)
{
    // An unknown amount becomes 0 here and fails the check.
    EXPECT_GT(FileManager::freeSpace(home.path()).value_or(0), 0u);
    EXPECT_EQ(FileManager::freeSpace(path("missing")), std::nullopt);
    // 400 << 20 is 419430400 bytes. The pretended figure replaces the real one for existing paths,
    // while a missing path stays unknown.
    FileManager::setFreeSpaceForTesting(400u << 20);
    EXPECT_EQ(FileManager::freeSpace(home.path()), 400u << 20);
    EXPECT_EQ(FileManager::freeSpace(path("missing")), std::nullopt);
    // Clearing the override brings the real figure back; left in place, it would reach later tests
    // in the same process.
    FileManager::setFreeSpaceForTesting(std::nullopt);
    EXPECT_NE(FileManager::freeSpace(home.path()), 400u << 20);
}

TEST(FileManagerPathTest, PathTextsFollowThePlatform)
{
    const struct {
        std::string path;
        std::string last;
        // Taken from the last component after its final dot, so "/a.dir/file" has none. A leading
        // dot (".hidden") or a trailing one ("name.") doesn't start an extension either.
        std::string extension;
        // A trailing slash goes even when there is no extension to remove: "/a/b/" becomes "/a/b".
        std::string withoutExtension;
        // A bare name has an empty parent, "/top" has "/", and the root is its own parent.
        std::string parent;
    } cases[] = {
        {"/a/b/c.mp4", "c.mp4", "mp4", "/a/b/c", "/a/b"},
        {"/a/b/c.tar.gz", "c.tar.gz", "gz", "/a/b/c.tar", "/a/b"},
        {"/a/b/", "b", "", "/a/b", "/a"},
        {"voice.amr", "voice.amr", "amr", "voice", ""},
        {"/a.dir/file", "file", "", "/a.dir/file", "/a.dir"},
        {"/x/.hidden", ".hidden", "", "/x/.hidden", "/x"},
        {"/x/name.", "name.", "", "/x/name.", "/x"},
        {"/top", "top", "", "/top", "/"},
        {"/", "/", "", "/", "/"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileManager::lastPathComponent(c.path), c.last) << c.path;
        EXPECT_EQ(FileManager::pathExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(FileManager::stringByDeletingPathExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(FileManager::stringByDeletingLastPathComponent(c.path), c.parent) << c.path;
    }
}

TEST(FileManagerPathTest, JoiningAndExtensions)
{
    EXPECT_EQ(FileManager::stringByAppendingPathComponent("/home/Caches", "VIDEO"), "/home/Caches/VIDEO");
    // Slashes meeting at the join collapse into one and the trailing slash is dropped.
    EXPECT_EQ(FileManager::stringByAppendingPathComponent("/home/Caches/", "/VIDEO/"), "/home/Caches/VIDEO");
    EXPECT_EQ(FileManager::stringByAppendingPathComponent("/", "tmp"), "/tmp");
    // An empty base adds no leading slash, which would turn a relative path into an absolute one.
    EXPECT_EQ(FileManager::stringByAppendingPathComponent("", "a/b"), "a/b");
    EXPECT_EQ(FileManager::stringByAppendingPathComponent("/a", ""), "/a");
    EXPECT_EQ(FileManager::stringByAppendingPathExtension("/rec/voice", "wav"), "/rec/voice.wav");
    // The trailing slash has to go before the dot is added, or the result would be a hidden file
    // inside "voice".
    EXPECT_EQ(FileManager::stringByAppendingPathExtension("/rec/voice/", "amr"), "/rec/voice.amr");
    EXPECT_EQ(FileManager::stringByAppendingPathExtension(
                  FileManager::stringByDeletingPathExtension("/rec/voice.wav"), "amr"),
              "/rec/voice.amr");
    EXPECT_EQ(FileManager::pathOfFileURL("file:///home/tmp/trim.1.mp4"), "/home/tmp/trim.1.mp4");
    EXPECT_EQ(FileManager::pathOfFileURL("/home/tmp/trim.1.mp4"), "/home/tmp/trim.1.mp4");
    // The file scheme is removed just at the start; the same text further inside another URL
    // stays.
    EXPECT_EQ(FileManager::pathOfFileURL("http://host/file:///a.mp4"), "http://host/file:///a.mp4");
}

} // namespace
