/*
 * Drives a pan recognizer on a player-sized view with simulated fingers and checks the states,
 * translations and positions it reports. The fixture puts the view in a key window and attaches
 * one recognizer whose target turns each report into a line of text, so a whole gesture compares
 * as a list. The tests vary the delegate, the finger limits, the resetting of the translation and
 * the way the gesture ends.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The full-screen player's rules: only sideways pans, and none in the right tenth of the screen.
class PlayerPanRules : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer& g) override
    {
        const Point v = static_cast<PanGestureRecognizer&>(g).velocityInView(nullptr);
        // The comparison is strict, so a pan equally fast both ways is refused. Moves of 20,2 pass
        // and moves of 2,20 do not.
        return std::fabs(v.x) > std::fabs(v.y);
    }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& g, View&) override
    {
        // The limit is 337.5: a touch at 187 is taken and one at 360 is turned away.
        return g.locationInView(nullptr).x < 375 * 0.9;
    }
};

class PanGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(player);
        pan->addTarget(this, [this](GestureRecognizer& g) {
            auto& p = static_cast<PanGestureRecognizer&>(g);
            const Point t = p.translationInView(player.get());
            const Point at = p.locationInView(player.get());
            // The casts cut off fractions, which matters because a pan with no given start begins
            // at the view's middle, 187.5,105.5. After moving 10,0 it is at 197.5,105.5 and is
            // logged as 197,105.
            steps.push_back(stateName(g.state()) + " " + std::to_string(int(t.x)) + "," + std::to_string(int(t.y)) +
                            " at " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            // Runs after the step is logged, so an entry shows the movement since the one before
            // it.
            if (resetsEachStep)
                p.setTranslation({0, 0}, player.get());
        });
        player->addGestureRecognizer(pan);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    static std::string stateName(GestureRecognizer::State s)
    {
        switch (s) {
        case GestureRecognizer::State::Began: return "began";
        case GestureRecognizer::State::Changed: return "changed";
        case GestureRecognizer::State::Ended: return "ended";
        case GestureRecognizer::State::Cancelled: return "cancelled";
        default: return "?";
        }
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> player = std::make_shared<View>(Rect(0, 0, 375, 211));
    std::shared_ptr<PanGestureRecognizer> pan = std::make_shared<PanGestureRecognizer>();
    std::vector<std::string> steps;
    bool resetsEachStep = false;
};

TEST_F(PanGestureRecognizerTest, ThePanBeginsChangesAndEndsWithTheTranslationFromTheStart)
{
    // The points are offsets from the start, not from one another: 60,5 is the final distance, and
    // lifting the finger repeats it as "ended".
    EXPECT_TRUE(finger::pan(*player, {{10, 0}, {30, 5}, {60, 5}}));
    EXPECT_EQ(steps, (std::vector<std::string>{"began 10,0 at 197,105", "changed 30,5 at 217,110",
                                               "changed 60,5 at 247,110", "ended 60,5 at 247,110"}));
    // 30 points in the last 1/60 s.
    EXPECT_DOUBLE_EQ(pan->velocityInView(player.get()).x, 1800);
}

TEST_F(PanGestureRecognizerTest, SettingTheTranslationMakesTheNextStepsRelativeToIt)
{
    // Zeroing after each report turns offsets 10, 30, 60 into 10, 20, 30. The end reports 0,0
    // because nothing moved since the last change, while the position is unaffected by the reset.
    resetsEachStep = true;
    EXPECT_TRUE(finger::pan(*player, {{10, 0}, {30, 5}, {60, 5}}));
    EXPECT_EQ(steps, (std::vector<std::string>{"began 10,0 at 197,105", "changed 20,5 at 217,110",
                                               "changed 30,0 at 247,110", "ended 0,0 at 247,110"}));
}

TEST_F(PanGestureRecognizerTest, TheDelegateDecidesFromWhereAndHowThePanStarts)
{
    auto rules = std::make_shared<PlayerPanRules>();
    pan->setDelegate(rules);
    struct Case {
        const char* name;
        std::vector<Point> translations;
        Point at;
        bool taken;
    };
    // The third case is as sideways as the first, so only its starting point can refuse it. The
    // second starts in an allowed place and fails on its direction.
    const std::vector<Case> cases = {
        {"sideways in the middle", {{20, 2}, {40, 4}}, {187, 100}, true},
        {"mostly down", {{2, 20}, {4, 40}}, {187, 100}, false},
        {"sideways in the right tenth", {{20, 2}}, {360, 100}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One recognizer and one log serve all the cases, so steps left from a taken pan would
        // spoil the emptiness check of the next.
        steps.clear();
        EXPECT_EQ(finger::pan(*player, c.translations, c.at), c.taken);
        EXPECT_EQ(steps.empty(), !c.taken);
    }
}

TEST_F(PanGestureRecognizerTest, TheNumberOfFingersMustBeWithinTheLimits)
{
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    // Two fingers exceed the maximum of one.
    EXPECT_FALSE(finger::pan(*player, {{10, 0}}, std::nullopt, 2));
    EXPECT_TRUE(finger::pan(*player, {{10, 0}}, std::nullopt, 1));
    EXPECT_EQ(pan->numberOfTouches(), 1);
    // With no moves the finger goes down and up in place, which is no pan.
    EXPECT_FALSE(finger::pan(*player, {}));
}

TEST_F(PanGestureRecognizerTest, ThePlatformMayCancelAPanInsteadOfTheFingerLifting)
{
    // The cancelled entry repeats the last position, as an ended one would. Starting at 100,100
    // keeps the positions whole.
    EXPECT_TRUE(finger::cancelledPan(*player, {{0, 10}, {0, 30}}, Point{100, 100}));
    EXPECT_EQ(steps, (std::vector<std::string>{"began 0,10 at 100,110", "changed 0,30 at 100,130", "cancelled 0,30 at 100,130"}));
}

} // namespace
