/*
 * Drives a pinch recognizer on a view in a key window through lists of finger scales and checks
 * what its target hears. The target reads scale() at each call, and setScale() moves the point
 * from which later scales are measured.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

class PinchGestureRecognizerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The application is shared by the whole process, so it is reset before and after a test
        // to keep one test's window from the next.
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(photo);
        photo->addGestureRecognizer(pinch);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> photo = std::make_shared<View>(Rect(0, 100, 375, 375));
    std::shared_ptr<PinchGestureRecognizer> pinch = std::make_shared<PinchGestureRecognizer>();
};

TEST_F(PinchGestureRecognizerTest, TheScaleIsRelativeToTheStartOrToTheLastReset)
{
    std::vector<double> seen;
    pinch->addTarget(this, [&](GestureRecognizer& g) { seen.push_back(static_cast<PinchGestureRecognizer&>(g).scale()); });
    EXPECT_TRUE(finger::pinch(*photo, {1.2, 1.5, 2.0}));
    // Three steps give four calls: the last 2.0 is heard again when the fingers lift.
    EXPECT_EQ(seen, (std::vector<double>{1.2, 1.5, 2.0, 2.0}));
    EXPECT_EQ(pinch->numberOfTouches(), 2);

    // The viewer applies each step to the transform and sets the scale back to 1, acting only
    // while the pinch begins or changes: the image ends at the fingers' total scale.
    pinch->removeTarget(this);
    photo->setTransform(AffineTransform::identity());
    pinch->addTarget(this, [&](GestureRecognizer& g) {
        auto& p = static_cast<PinchGestureRecognizer&>(g);
        if (g.state() != GestureRecognizer::State::Began && g.state() != GestureRecognizer::State::Changed)
            return;
        photo->setTransform(photo->transform().concat(AffineTransform::makeScale(p.scale(), p.scale())));
        p.setScale(1);
    });
    // The steps applied are 1.2, 1.5 / 1.2 = 1.25 and 0.75 / 1.5 = 0.5, and their product is 0.75.
    EXPECT_TRUE(finger::pinch(*photo, {1.2, 1.5, 0.75}));
    EXPECT_DOUBLE_EQ(photo->transform().a, 0.75);
    EXPECT_DOUBLE_EQ(photo->transform().d, 0.75);
}

} // namespace
