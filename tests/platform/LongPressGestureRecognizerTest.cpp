/*
 * Checks when a long press begins and ends, and what becomes of a button under it. A manual clock
 * drives the main run loop, so a press lasts on that clock rather than in real time and its
 * moments can be compared exactly. finger::longPress() plays the touch and returns whether the
 * press was recognised, while the recogniser's target writes state and time into a list.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

#include <string>
#include <vector>

using namespace platform;

namespace {

class LongPressGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(clock);
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(bubble);
        press->addTarget(this, [this](GestureRecognizer& g) {
            const char* state = g.state() == GestureRecognizer::State::Began ? "began" : g.state() == GestureRecognizer::State::Ended ? "ended" : "?";
            // Rounding to tenths hides floating-point drift: 0.5 s after the start becomes 5.
            events.push_back(std::string(state) + " at " + std::to_string(std::lround((clock->now() - start) * 10)));
        });
        bubble->addGestureRecognizer(press);
    }
    void TearDown() override
    {
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Must stay below clock: members are initialised in the order they are declared, and this one
    // reads it.
    const double start = clock->now();
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> bubble = std::make_shared<View>(Rect(20, 100, 200, 60));
    std::shared_ptr<LongPressGestureRecognizer> press = std::make_shared<LongPressGestureRecognizer>();
    std::vector<std::string> events; // state and tenths of a second into the press
};

TEST_F(LongPressGestureRecognizerTest, ItBeginsAtTheMinimumDurationAndEndsWhenTheFingerLifts)
{
    bool timerFired = false;
    // Due at 0.7 s, inside the press, so it shows that the run loop keeps turning while the finger
    // is down.
    RunLoop::main().performAfterDelay(0.7, [&] { timerFired = true; });
    EXPECT_TRUE(finger::longPress(*bubble, 1.2));
    EXPECT_EQ(events, (std::vector<std::string>{"began at 5", "ended at 12"}));
    EXPECT_TRUE(timerFired);
    // The finger rests at the centre of the 200 x 60 bubble, given in the bubble's own
    // coordinates.
    EXPECT_EQ(press->locationInView(bubble.get()), (Point{100, 30}));
}

TEST_F(LongPressGestureRecognizerTest, APressShorterThanTheMinimumIsNoLongPress)
{
    press->setMinimumPressDuration(1.0);
    EXPECT_FALSE(finger::longPress(*bubble, 0.8));
    EXPECT_TRUE(events.empty());
    // The clock moves on by the time held, even when the press is not recognised.
    EXPECT_NEAR(clock->now() - start, 0.8, 1e-6);
}

TEST_F(LongPressGestureRecognizerTest, AButtonUnderThePressLosesItsTouchOnlyToARecogniserThatCancels)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 200, 60));
    // The button covers the bubble, whose recogniser still follows touches that land on the
    // button.
    bubble->addSubview(button);
    std::vector<std::string> buttonEvents;
    button->addTarget(this, [&](Control&) { buttonEvents.push_back("up"); }, TouchUpInside);
    button->addTarget(this, [&](Control&) { buttonEvents.push_back("cancel"); }, TouchCancel);

    EXPECT_TRUE(finger::longPress(*button, 1));
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"cancel"}));
    // Without cancelling, the press is still recognised, but the button keeps its touch and gets
    // its normal up event. The list runs on over all three presses.
    press->setCancelsTouchesInView(false);
    EXPECT_TRUE(finger::longPress(*button, 1));
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"cancel", "up"}));
    // Too short for the recogniser: a slow tap of the button.
    EXPECT_FALSE(finger::longPress(*button, 0.3));
    EXPECT_EQ(buttonEvents, (std::vector<std::string>{"cancel", "up", "up"}));
}

} // namespace
