/*
 * Exercises the shared preferences store in memory, on disk and across simulated restarts. Each
 * test gets a temporary home and captured logs. Setters change what later reads see at once,
 * synchronize() puts it in the file, and relaunch() drops memory so that reads come from the file
 * again. The file tests depend on that order: a value set but not synchronized is gone after
 * relaunch(), and a damaged file has to be written before the read that should find it.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "tests/support/FileFacts.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::FileManager;
using platform::Json;
using platform::Paths;
using platform::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Log::startCapture(); }
    void TearDown() override { platform::Log::stopCapture(); }

    // Forgets memory and reads the file again, as the next launch would.
    void relaunch() { defaults.resetForTesting(); }

    // Declared before defaults, so it is built first and destroyed last: the store is fetched with
    // the temporary home already in place.
    TemporaryHome home;
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
};

TEST_F(UserDefaultsTest, MissingIsDistinctFromEmptyText)
{
    EXPECT_EQ(defaults.objectForKey("accessToken"), std::nullopt);
    // A missing key and an empty string both read as "" here, so the test turns to objectForKey to
    // tell them apart.
    EXPECT_EQ(defaults.stringForKey("accessToken"), "");
    defaults.setString("accessToken", "");
    EXPECT_EQ(defaults.objectForKey("accessToken"), Json(""));
    defaults.removeObjectForKey("accessToken");
    EXPECT_EQ(defaults.objectForKey("accessToken"), std::nullopt);
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsThePlatformDoes)
{
    // Each row is a stored value and its three typed readings. "12abc" is true and reads as 12
    // from its leading digits, while "YES" is true yet reads as 0. The number 2.5 is cut to 2, and
    // a dictionary or array gives "", false and 0.
    const struct {
        Json stored;
        std::string text;
        bool flag;
        long long integer;
    } cases[] = {
        {"0", "0", false, 0},
        {"12abc", "12abc", true, 12},
        {"YES", "YES", true, 0},
        {"NO", "NO", false, 0},
        {"true", "true", true, 0},
        {"", "", false, 0},
        {true, "1", true, 1},
        {false, "0", false, 0},
        {3, "3", true, 3},
        {2.5, "2.5", true, 2},
        {Json::object({{"a", 1}}), "", false, 0},
        {Json::array({1}), "", false, 0},
    };
    for (const auto& c : cases) {
        defaults.setObject("key", c.stored);
        EXPECT_EQ(defaults.stringForKey("key"), c.text) << c.stored;
        EXPECT_EQ(defaults.boolForKey("key"), c.flag) << c.stored;
        EXPECT_EQ(defaults.integerForKey("key"), c.integer) << c.stored;
    }
    EXPECT_FALSE(defaults.boolForKey("MSG_g"));
    EXPECT_EQ(defaults.integerForKey("typeNum"), 0);
}

TEST_F(UserDefaultsTest, DictionariesAndArraysReadOnlyAsWhatTheyAre)
{
    // The null inside the dictionary is kept, unlike a null set for a key itself, which removes
    // the key.
    const Json info = {{"nickname", "小龙"}, {"creditNum", 85}, {"sign", nullptr}};
    defaults.setObject("QX_userinfo", info);
    defaults.setObject("labels", Json::array({"太极", "散打"}));
    EXPECT_EQ(defaults.dictionaryForKey("QX_userinfo"), info);
    EXPECT_TRUE(defaults.dictionaryForKey("labels").is_null());
    EXPECT_TRUE(defaults.dictionaryForKey("missing").is_null());
    EXPECT_EQ(defaults.arrayForKey("labels"), Json::array({"太极", "散打"}));
    EXPECT_TRUE(defaults.arrayForKey("QX_userinfo").is_null());
}

TEST_F(UserDefaultsTest, SettingNullRemovesTheKey)
{
    defaults.setObject("name", "李");
    defaults.setObject("name", nullptr);
    EXPECT_EQ(defaults.objectForKey("name"), std::nullopt);
}

TEST_F(UserDefaultsTest, SynchronizeWritesAPrivateFileThatTheNextLaunchReads)
{
    defaults.setString("accessToken", "tok");
    defaults.setString("typeNum", "0");
    defaults.setBool("MSG_g", true);
    defaults.setInteger("count", 42);
    defaults.setObject("QX_userinfo", {{"id", 7}});
    ASSERT_TRUE(defaults.synchronize());

    const std::string file = Paths::preferencesFile();
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file-type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    relaunch();
    EXPECT_EQ(defaults.stringForKey("accessToken"), "tok");
    EXPECT_EQ(defaults.integerForKey("typeNum"), 0);
    // The integer read above would give 0 for a lost key as well; this check proves that "0" came
    // back, and as text rather than a number.
    EXPECT_EQ(defaults.objectForKey("typeNum"), Json("0"));
    EXPECT_EQ(defaults.objectForKey("MSG_g"), Json(true));
    EXPECT_EQ(defaults.objectForKey("count"), Json(42));
    EXPECT_EQ(defaults.dictionaryForKey("QX_userinfo"), Json({{"id", 7}}));
}

TEST_F(UserDefaultsTest, ChangesAfterTheLastSynchronizeAreNotOnDisk)
{
    defaults.setString("accessToken", "tok");
    ASSERT_TRUE(defaults.synchronize());
    defaults.setString("accessToken", "");
    defaults.setBool("firstStart1.0", true);
    relaunch();
    // The emptied token and the new flag lived only in memory, so the value from the last
    // synchronize returns.
    EXPECT_EQ(defaults.stringForKey("accessToken"), "tok");
    EXPECT_EQ(defaults.objectForKey("firstStart1.0"), std::nullopt);
}

// A damaged file (cut short, or holding no dictionary) is set aside beside itself, as a damaged
// store is, for someone to examine: the next synchronize writes a new one, never over it.
TEST_F(UserDefaultsTest, ADamagedFileIsSetAsideStartsFreshAndLeavesTheRestAlone)
{
    const std::string file = Paths::preferencesFile();
    const std::string neighbour = home / "Library/Preferences/other.json";
    // Cut off after the comma, so it does not parse. The token inside lets a later check show that
    // the log message does not repeat the file's contents.
    const std::string damaged = R"({"accessToken": "secret-token", )";
    ASSERT_TRUE(FileManager::writeFile(file, damaged));
    ASSERT_TRUE(FileManager::writeFile(neighbour, "keep"));

    // This read loads the file and sets it aside, so the checks on the copy and the log have to
    // follow it.
    EXPECT_EQ(defaults.objectForKey("accessToken"), std::nullopt);
    const auto asides = setAsideCopiesOf(file);
    ASSERT_EQ(asides.size(), 1u);
    EXPECT_EQ(FileManager::readFile(asides[0]), damaged);
    EXPECT_EQ(fileMode(asides[0]), 0600) << "the copy stays private";
    EXPECT_TRUE(
        platform::Log::capturedContains("user defaults unreadable, set aside as " + asides[0] + " and starting fresh: " + file));
    EXPECT_FALSE(platform::Log::capturedContains("secret-token"));
    EXPECT_FALSE(FileManager::fileExists(file));
    EXPECT_EQ(FileManager::readFile(neighbour), "keep");

    defaults.setString("accessToken", "");
    ASSERT_TRUE(defaults.synchronize());
    relaunch();
    // An empty string rather than nullopt shows that the new file was written and read back.
    EXPECT_EQ(defaults.objectForKey("accessToken"), Json(""));
    EXPECT_EQ(FileManager::readFile(asides[0]), damaged) << "the new file went beside it";
    EXPECT_EQ(setAsideCopiesOf(file).size(), 1u) << "the new file is sound";
    EXPECT_EQ(FileManager::readFile(neighbour), "keep");
}

TEST_F(UserDefaultsTest, AFileHoldingSomethingOtherThanADictionaryIsDamaged)
{
    // This is valid JSON, but its top level is an array, so parsing alone does not make a file
    // acceptable.
    ASSERT_TRUE(FileManager::writeFile(Paths::preferencesFile(), "[1, 2]"));
    EXPECT_EQ(defaults.objectForKey("0"), std::nullopt);
    EXPECT_TRUE(platform::Log::capturedContains("user defaults unreadable"));
    EXPECT_EQ(setAsideCopiesOf(Paths::preferencesFile()).size(), 1u);
}

TEST_F(UserDefaultsTest, AMissingFileIsAFirstRunNotDamage)
{
    EXPECT_EQ(defaults.objectForKey("accessToken"), std::nullopt);
    // A damaged file also reads as nullopt; the empty log is what sets a first run apart.
    EXPECT_TRUE(platform::Log::captured().empty());
}

} // namespace
