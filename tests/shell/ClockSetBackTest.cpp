#include "tests/support/ChildProcess.h"
#include "tests/support/DrivenApp.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <string>

namespace {

constexpr double kBound = 30;
// Debian's libfaketime: it moves the wall clock of the program it is loaded into as a file says,
// read again at every look; the monotonic clock stays the machine's, as when a phone's date is set.
constexpr const char* kFakeTime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";

class ClockSetBackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::FileManager::fileExists(kFakeTime)) << "scripts/install-deps installs faketime";
        setClock("+0");
    }
    // The offset of the wall clock from the machine's, in libfaketime's words ("-1d").
    void setClock(const std::string& offset) { std::ofstream(offsetFile_) << offset << "\n"; }
    ChildProcess::Environment environment() const
    {
        return {{"QX_HOME", home_.path()},
                {"LD_PRELOAD", kFakeTime},
                {"FAKETIME_TIMESTAMP_FILE", offsetFile_},
                {"FAKETIME_NO_CACHE", "1"},
                {"DONT_FAKE_MONOTONIC", "1"},
                // The sanitizers' runtime comes first in a sanitized build; the preloaded clock
                // wraps only the time calls.
                {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=1"}};
    }
    // The seconds left on the code button in the screen the marked dump printed.
    static int secondsLeft(const std::string& out, const std::string& mark)
    {
        std::smatch left;
        const std::string shown = markedScreen(out, mark);
        static const std::regex count(R"re(title="重新(?:获取|发送)\((\d+)s\)")re");
        return std::regex_search(shown, left, count) ? std::stoi(left[1]) : -1;
    }

    TemporaryHome home_;
    const std::string offsetFile_ = home_ / "faketime";
};

} // namespace

// The registration's code button counts down a minute; the machine's date corrected a day back
// meanwhile leaves it counting on.
TEST_F(ClockSetBackTest, TheCodeCountDownRunsOnWhenTheDateGoesBackADay)
{
    ChildProcess app({QX_APP_BINARY}, environment());
    for (const char* line : {"tap 跳过", "tap #13", "tap 注册", "tap 输入手机号码", "type 13912345678", "tap #14", "dump before"})
        ASSERT_TRUE(app.writeLine(line)) << line;
    ASSERT_TRUE(app.waitForOutput([](const std::string& out) { return out.find("== dump before\n") != std::string::npos; }, kBound));
    const int before = secondsLeft(app.output(), "before");
    ASSERT_GE(before, 55) << app.output();

    setClock("-1d");
    // The app itself reads the date a day back now: the same library in a program of its own.
    int code = -1;
    const std::string date = ChildProcess::capture({"date", "+%s"}, environment(), kBound, &code);
    const auto machine = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(std::stoll(date) - machine, -86400, 60) << "the preloaded clock went back";

    ASSERT_TRUE(app.writeLine("wait 3"));
    ASSERT_TRUE(app.writeLine("dump after"));
    ASSERT_TRUE(app.waitForOutput([](const std::string& out) { return out.find("== dump after\n") != std::string::npos; }, kBound));
    const int after = secondsLeft(app.output(), "after");
    EXPECT_GE(after, 0) << app.output();
    EXPECT_LE(after, before - 2) << "the count went on over the three seconds";
    ASSERT_TRUE(app.writeLine("quit"));
    EXPECT_EQ(app.finish(kBound), 0) << app.errors();
}
