/*
 * Pins down where a setting comes from: a value set in code wins over a QX_ environment variable,
 * that over settings.json in the home, and that over the caller's default. The tests run in a
 * temporary home with the variables they might inherit unset, put values at one or more of these
 * levels and read them back through the static Settings calls. Values set in code last until
 * Settings::resetForTesting().
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using platform::FileManager;
using platform::Settings;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Variables from the shell that starts the tests would win over the files written here.
        environment.unset("QX_SETTINGS");
        environment.unset("QX_SERVER_URL");
        environment.unset("QX_CHAT_APP_KEY");
        platform::Log::startCapture();
    }
    void TearDown() override { platform::Log::stopCapture(); }

    TemporaryHome home;
    ScopedEnvironment environment;
};

TEST_F(SettingsTest, OverrideBeatsEnvironmentBeatsFileBeatsDefault)
{
    EXPECT_EQ(Settings::get("server_url", "http://default"), "http://default");

    ASSERT_TRUE(FileManager::writeFile(home / "settings.json", R"({"server_url": "http://file", "chat_app_key": "k#1"})"));
    // The get above looked for the file when there was none, so the reset makes sure the new one
    // is read.
    Settings::resetForTesting();
    EXPECT_EQ(Settings::get("server_url", "http://default"), "http://file");
    EXPECT_EQ(Settings::get("chat_app_key"), "k#1");

    environment.set("QX_SERVER_URL", "http://env");
    EXPECT_EQ(Settings::get("server_url", "http://default"), "http://env");

    Settings::set("server_url", "http://test");
    EXPECT_EQ(Settings::get("server_url", "http://default"), "http://test");

    // The reset drops the value set in code but not the variable, so the lookup falls back one
    // level.
    Settings::resetForTesting();
    EXPECT_EQ(Settings::get("server_url", "http://default"), "http://env");
}

TEST_F(SettingsTest, ALimitIsAPositiveNumberOrTheDefault)
{
    const struct {
        const char* text;
        double read;
    } cases[] = {{"1048576", 1048576}, {"2.5", 2.5}, {" 30", 30}, {"0", 7}, {"-5", 7}, {"abc", 7}, {"", 7}, {"inf", 7}};
    for (const auto& c : cases) {
        Settings::set("image_size_limit", c.text);
        EXPECT_EQ(Settings::positiveNumber("image_size_limit", 7), c.read) << c.text;
    }
    // The loop leaves "inf" set, which would hide the unset case.
    Settings::resetForTesting();
    EXPECT_EQ(Settings::positiveNumber("image_size_limit", 7), 7) << "unset";
}

TEST_F(SettingsTest, EnvironmentNamesAreUpperCasedWithUnderscores)
{
    environment.set("QX_WECHAT_APP_ID", "wx123");
    environment.set("QX_SHARE_KIT_KEY", "abc");
    EXPECT_EQ(Settings::get("wechat_app_id"), "wx123");
    // Both the dash and the dot turn into underscores, giving QX_SHARE_KIT_KEY.
    EXPECT_EQ(Settings::get("share-kit.key"), "abc");
}

TEST_F(SettingsTest, FileValuesOfAnyKindReadAsText)
{
    ASSERT_TRUE(FileManager::writeFile(home / "settings.json", R"({"port": 8080, "ratio": 0.5, "on": true, "empty": "", "none": null})"));
    EXPECT_EQ(Settings::get("port"), "8080");
    EXPECT_EQ(Settings::get("ratio"), "0.5");
    EXPECT_EQ(Settings::get("on"), "1");
    EXPECT_EQ(Settings::get("empty", "fallback"), "") << "an empty setting is a value: the feature is off";
    // Unlike the empty string, null counts as not set.
    EXPECT_EQ(Settings::get("none", "fallback"), "fallback");
}

TEST_F(SettingsTest, SettingsFileMayBeNamedByTheEnvironment)
{
    ASSERT_TRUE(FileManager::writeFile(home / "elsewhere.json", R"({"server_url": "http://elsewhere"})"));
    environment.set("QX_SETTINGS", home / "elsewhere.json");
    EXPECT_EQ(Settings::get("server_url"), "http://elsewhere");
}

TEST_F(SettingsTest, ANewHomeIsReadAfresh)
{
    ASSERT_TRUE(FileManager::writeFile(home / "settings.json", R"({"server_url": "http://first"})"));
    EXPECT_EQ(Settings::get("server_url"), "http://first");
    // The second home takes over as soon as it exists. No reset follows, so Settings has to notice
    // the change itself.
    TemporaryHome second;
    ASSERT_TRUE(FileManager::writeFile(second / "settings.json", R"({"server_url": "http://second"})"));
    EXPECT_EQ(Settings::get("server_url"), "http://second");
}

TEST_F(SettingsTest, DamagedFileGivesDefaultsAndLogsNoValue)
{
    // The JSON breaks off after the comma. The log may name the file but must not quote it, and
    // the file stays on disk.
    ASSERT_TRUE(FileManager::writeFile(home / "settings.json", R"({"merchant_key": "s3cret-value", )"));
    EXPECT_EQ(Settings::get("merchant_key", ""), "");
    EXPECT_TRUE(platform::Log::capturedContains("settings.json"));
    EXPECT_FALSE(platform::Log::capturedContains("s3cret-value"));
    EXPECT_TRUE(FileManager::fileExists(home / "settings.json"));
}

} // namespace
