/*
 * Turns a simulated finger on a view and checks what the recognizer's target is told. The handler
 * reads the rotation, adds it to a sum and sets it back to zero, so a reading is the change since
 * the call before it. The same gesture machinery then meets a delegate that refuses, and the
 * recorded readings must stay as they were.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class Refuses : public GestureRecognizerDelegate {
public:
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
};

TEST(RotationGestureRecognizerTest, TheAngleAddsUpAcrossResetsAndARefusalStopsIt)
{
    Application::shared().resetForTesting();
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    auto photo = std::make_shared<View>(Rect(0, 100, 375, 375));
    window->addSubview(photo);
    auto rotation = std::make_shared<RotationGestureRecognizer>();
    photo->addGestureRecognizer(rotation);
    double applied = 0;
    std::vector<double> seen;
    rotation->addTarget(nullptr, [&](GestureRecognizer& g) {
        auto& r = static_cast<RotationGestureRecognizer&>(g);
        seen.push_back(r.rotation());
        applied += r.rotation();
        r.setRotation(0);
    });
    // The angles are totals from the start of the turn: 0.1, 0.3 and 0.25 are read as 0.1, 0.2 and
    // -0.05, then 0 at the end, which add up to 0.25.
    EXPECT_TRUE(finger::rotate(*photo, {0.1, 0.3, 0.25}));
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_DOUBLE_EQ(seen[1], 0.2);
    EXPECT_DOUBLE_EQ(seen[2], -0.05);
    EXPECT_DOUBLE_EQ(seen[3], 0); // the end adds nothing after the last reset
    EXPECT_DOUBLE_EQ(applied, 0.25);

    const auto before = seen;
    auto refuses = std::make_shared<Refuses>();
    rotation->setDelegate(refuses);
    EXPECT_FALSE(finger::rotate(*photo, {0.5}));
    EXPECT_EQ(rotation->state(), GestureRecognizer::State::Failed);
    EXPECT_EQ(seen, before);
    Application::shared().resetForTesting();
}

} // namespace
