/*
 * Checks where the app keeps its files and where it finds its bundled resources. The home comes
 * from an explicit setting or from environment variables in a fixed precedence, with a readable
 * problem text when none will do; the app folders are made under it on use. The bundle tests build
 * a small resource tree on disk and look names up in it. Homes, bundle folders and variables
 * belong to the whole process, so the tests work through scoped helpers or put the bundle back in
 * TearDown.
 */
#include "platform/foundation/Paths.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::FileManager;
using platform::Paths;

namespace {

mode_t permissions(const std::string& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    // The mask drops the file type bits, so the result compares directly with 0700. If stat fails,
    // the zeroed struct gives 0, which no check here expects.
    return info.st_mode & 0777;
}

TEST(PathsTest, HomeComesFromTheEnvironmentInOrder)
{
    TemporaryHome scratch;
    // Clears the home set from code, which would otherwise win over the environment variables
    // under test.
    Paths::setHome("");
    ScopedEnvironment environment;
    environment.set("HOME", scratch / "user");
    environment.unset("XDG_DATA_HOME");
    environment.unset("QX_HOME");
    EXPECT_EQ(Paths::home(), scratch / "user/.local/share/qxapp");

    // Each step adds a stronger source and leaves the weaker ones set, so it proves precedence and
    // not just that the source is read: HOME, then XDG_DATA_HOME, then QX_HOME, then setHome.
    environment.set("XDG_DATA_HOME", scratch / "xdg");
    EXPECT_EQ(Paths::home(), scratch / "xdg/qxapp");

    environment.set("QX_HOME", scratch / "explicit");
    // QX_HOME is taken as it stands, whereas XDG_DATA_HOME gets "qxapp" added and HOME gets
    // ".local/share/qxapp".
    EXPECT_EQ(Paths::home(), scratch / "explicit");
    // Nothing else in the test makes this folder, so asking for the home must have made it.
    EXPECT_TRUE(FileManager::directoryExists(scratch / "explicit"));

    Paths::setHome(scratch / "test");
    EXPECT_EQ(Paths::home(), scratch / "test");
}

// A relative XDG_DATA_HOME counts as unset, as the base-directory rule has it: the home is never a
// folder under whichever one the program was started in.
TEST(PathsTest, ARelativeDataHomeIsIgnored)
{
    TemporaryHome scratch;
    Paths::setHome("");
    ScopedEnvironment environment;
    environment.unset("QX_HOME");
    // "~/data" belongs here because it does not begin with a slash: a tilde is expanded by a
    // shell, not by the environment.
    for (const char* relative : {"xdg", "./xdg", "../data", "~/data"}) {
        environment.set("XDG_DATA_HOME", relative);
        environment.set("HOME", scratch / "user");
        EXPECT_EQ(Paths::homePath(), scratch / "user/.local/share/qxapp") << relative;
        EXPECT_EQ(Paths::homeProblem(), "") << relative;

        // With HOME gone as well there is nothing to fall back on, so the path is empty and the
        // problem quotes the rejected value.
        environment.unset("HOME");
        EXPECT_EQ(Paths::homePath(), "") << relative;
        EXPECT_EQ(Paths::homeProblem(), "no home for the app's files (neither QX_HOME nor HOME is set, and XDG_DATA_HOME " +
                                            std::string(relative) + " is no absolute path)");
    }
}

// Without a variable naming it there is no home: never a fixed folder that anyone could make
// first and fill. Nor is a path that is no folder a home.
TEST(PathsTest, AHomeIsAFolderThatAVariableNames)
{
    TemporaryHome scratch;
    Paths::setHome("");
    ScopedEnvironment environment;
    for (const char* name : {"QX_HOME", "XDG_DATA_HOME", "HOME"})
        environment.unset(name);
    EXPECT_EQ(Paths::homePath(), "");
    EXPECT_EQ(Paths::homeProblem(), "no home for the app's files (neither QX_HOME, XDG_DATA_HOME nor HOME is set)");

    ASSERT_TRUE(FileManager::writeFile(scratch / "file", "x"));
    // A plain file and a path leading through one are both refused. A folder that does not exist
    // yet is no problem, since it can still be made.
    const struct {
        std::string home;
        std::string problem;
    } cases[] = {
        {scratch / "file", "the home " + scratch / "file" + " is not a folder"},
        {scratch / "file/qxapp", "the home " + scratch / "file/qxapp" + " is not a folder"},
        {scratch / "not-made-yet", ""},
        {scratch.path(), ""},
    };
    for (const auto& c : cases) {
        environment.set("QX_HOME", c.home);
        EXPECT_EQ(Paths::homeProblem(), c.problem) << c.home;
    }
    // Checking a home that turns out to be a file must leave its contents alone.
    EXPECT_EQ(FileManager::readFile(scratch / "file"), "x");
}

TEST(PathsTest, AppFoldersLiveUnderHomeAndAreMadePrivateOnUse)
{
    TemporaryHome home;
    EXPECT_FALSE(FileManager::fileExists(home / "Documents"));
    // Filling this table calls the three path functions, and that is what makes the folders;
    // before it Documents did not exist.
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {Paths::documents(), home / "Documents"},
        {Paths::library(), home / "Library"},
        {Paths::caches(), home / "Library/Caches"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.path, c.expected);
        EXPECT_TRUE(FileManager::directoryExists(c.path));
        EXPECT_EQ(permissions(c.path), 0700u);
    }
    // Asking for the preferences file makes the folder it belongs in, as the next check shows.
    EXPECT_EQ(Paths::preferencesFile(), home / "Library/Preferences/qxapp.defaults.json");
    EXPECT_TRUE(FileManager::directoryExists(home / "Library/Preferences"));
}

TEST(PathsTest, FoldersComeBackAfterBeingRemoved)
{
    TemporaryHome home;
    // The inner call makes the folder and removeItem deletes it. The next call must make it again
    // rather than remember that it was made once.
    ASSERT_TRUE(FileManager::removeItem(Paths::caches()));
    EXPECT_TRUE(FileManager::directoryExists(Paths::caches()));
}

// Gives the lookups a small bundle inside a temporary home. menu_but.png is there twice, in
// "images" and "zh-Hans.lproj", so that the search order shows. TearDown clears the bundle path
// before the home member is destroyed, so later tests are not left pointing at a deleted folder.
class BundleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = home / "bundle";
        ASSERT_TRUE(FileManager::createDirectory(root + "/images"));
        ASSERT_TRUE(FileManager::createDirectory(root + "/chat.bundle"));
        ASSERT_TRUE(FileManager::createDirectory(root + "/QXSzWmr.momd"));
        ASSERT_TRUE(FileManager::createDirectory(root + "/zh-Hans.lproj"));
        ASSERT_TRUE(FileManager::writeFile(root + "/Country.txt", "[]"));
        ASSERT_TRUE(FileManager::writeFile(root + "/images/menu_but.png", "png"));
        ASSERT_TRUE(FileManager::writeFile(root + "/images/loading_1.jpg", "jpg"));
        ASSERT_TRUE(FileManager::writeFile(root + "/chat.bundle/in.caf", "caf"));
        ASSERT_TRUE(FileManager::writeFile(root + "/zh-Hans.lproj/menu_but.png", "other"));
        Paths::setBundle(root);
    }
    void TearDown() override { Paths::setBundle(""); }
    TemporaryHome home;
};

TEST_F(BundleTest, ResourcesAreFoundByNameAndType)
{
    const std::string root = home / "bundle";
    // A type already in the name is not added twice: "Country.txt" with "txt" finds Country.txt. A
    // name may lead through a folder, as "chat.bundle/in" does, and a folder such as QXSzWmr.momd
    // counts as a resource itself. An empty name finds nothing, even though there are png files.
    const struct {
        std::string name;
        std::string type;
        std::optional<std::string> expected;
    } cases[] = {
        {"Country", "txt", root + "/Country.txt"},
        {"Country.txt", "", root + "/Country.txt"},
        {"Country.txt", "txt", root + "/Country.txt"},
        {"menu_but", "png", root + "/images/menu_but.png"},  // the first folder in name order wins
        {"loading_1.jpg", "", root + "/images/loading_1.jpg"},
        {"chat.bundle/in", "caf", root + "/chat.bundle/in.caf"},
        {"QXSzWmr", "momd", root + "/QXSzWmr.momd"},
        {"menu_but", "jpg", std::nullopt},
        {"missing", "png", std::nullopt},
        {"", "png", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths::bundleResourcePath(c.name, c.type), c.expected) << c.name << " " << c.type;
}

TEST_F(BundleTest, BundleFolderComesFromTheEnvironmentElseTheSourceTree)
{
    // Drops the path set by SetUp, which would otherwise hide both the variable and the fallback.
    Paths::setBundle("");
    ScopedEnvironment environment;
    environment.set("QX_BUNDLE", home / "bundle");
    EXPECT_EQ(Paths::bundle(), home / "bundle");
    environment.unset("QX_BUNDLE");
    EXPECT_TRUE(platform::hasSuffix(Paths::bundle(), "/resources")) << Paths::bundle();
}

TEST(BundleInfoTest, VersionAndIdentifierAreSettings)
{
    TemporaryHome home;
    ScopedEnvironment environment;
    environment.unset("QX_BUNDLE_SHORT_VERSION");
    EXPECT_EQ(platform::Bundle::shortVersionString(), "1.0");
    EXPECT_FALSE(platform::Bundle::bundleIdentifier().empty());
    platform::Settings::set("bundle_short_version", "2.3.1");
    platform::Settings::set("bundle_identifier", "cn.example.qx");
    // The values changed after the first read, so they must be looked up on each call and not kept
    // from the earlier one.
    EXPECT_EQ(platform::Bundle::shortVersionString(), "2.3.1");
    EXPECT_EQ(platform::Bundle::bundleIdentifier(), "cn.example.qx");
}

} // namespace
