#pragma once

#include "tests/support/SampleServerHarness.h"
#include "tests/support/TemporaryHome.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class View;
}

// The screen every app test starts with.
constexpr double kScreenWidth = 375;
constexpr double kScreenHeight = 667;

// The harness every app test starts from: a fresh app home, the manual clock, the device in
// China Standard Time, a 375 x 667 screen, and the sample server on a loopback port as the app
// server. Platform singletons start over for each test.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    SampleServerHarness& server() { return *server_; }
    const std::string& home() const { return home_->path(); }

    // Moves the manual clock, firing timers on the way.
    void advance(double seconds) { platform::RunLoop::main().advance(seconds); }
    // Sets the phone's date on the harness's manual clock, as a correction does: the timers run on.
    void setDate(double seconds);
    // A picture of the application window, written to $QX_SHOT_DIR/<name>.png when that is set,
    // for a person to look at the screens a test reaches; nothing otherwise. A line of
    // $QX_SHOT_DIR/screens.tsv names the picture, the front screen's class and the test. With
    // QX_SHOT_DIR set, tests also picture the screen classes the process has not pictured yet, as
    // they appear in front and where a test ends (for scripts/screens).
    static void shot(const std::string& name);
    // Runs the main loop until the condition holds (real replies from the server), at most
    // a few seconds of real time.
    bool runUntil(const std::function<bool()>& done, double bound = 5.0)
    {
        const bool held = platform::RunLoop::main().runUntil(done, bound);
        retakeAppearedPicture();
        return held;
    }
    // Runs until no request is on its way, nor any that a reply or a posted block started: the
    // screen as a person sees it once the replies to what they did are in.
    void settle();
    // What the latest toast said; empty when none has shown.
    static std::string lastToast();
    // The tags (0 aside) that more than one view under the root carries. A finger, a test and the
    // driver's "tap #<tag>" find a view by its tag as the first one carrying it, so a new view
    // given a tag already taken hides the other, or is hidden, without a word.
    static std::vector<int> sharedTags(const platform::View& root);

private:
    // With QX_SHOT_DIR set: the picture of a screen taken as it appeared is taken again while it
    // is still in front, once its replies may be in (after runUntil and settle).
    static void retakeAppearedPicture();

    std::unique_ptr<SampleServerHarness> server_;
    std::unique_ptr<TemporaryHome> home_;
    std::shared_ptr<platform::ManualClock> clock_;
};
