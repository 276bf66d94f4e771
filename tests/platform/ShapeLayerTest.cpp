/*
 * Draws stroked paths into an image at scale 1 and looks at single pixels to see which part of the
 * path was painted. The fixture puts a manual clock on the main run loop, so an animation moves
 * only when a test calls advance(), and its values can be compared with exact numbers. The ring
 * helpers share one geometry: addRing() draws the circle and onRing() turns a clock position into
 * a point on it. The animation tests compare strokeEnd, the value set on the layer, with
 * presentationStrokeEnd(), the value shown at that moment.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/View.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

class ShapeLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first so that timers left by an earlier test are gone before the new
        // clock counts.
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
    }
    void TearDown() override { RunLoop::main().reset(); }

    // A 50 x 50 view with a red ring of radius 20 starting at twelve o'clock, clockwise.
    std::shared_ptr<ShapeLayer> addRing(View& view)
    {
        auto ring = std::make_shared<ShapeLayer>();
        // With y growing downwards, -π/2 points up and 3π/2 is one full turn further, so the path
        // is a closed ring whose length fraction equals the clock position.
        ring->addArc({25, 25}, 20, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
        ring->strokeColor = Color::redColor();
        ring->lineWidth = 4;
        view.layer().addSublayer(ring);
        return ring;
    }

    static bool isRed(const Image& image, Point point)
    {
        // The cast cuts (39.1, 10.9) down to pixel (39, 10). The 4-point line covers radii 18 to
        // 22, so the pixel is still on the stroke.
        const Color c = image.pixelAt(int(point.x), int(point.y));
        // The limits leave room for edge pixels blended with the clear background.
        return c.alpha > 0.5 && c.red > 0.8 && c.green < 0.3 && c.blue < 0.3;
    }

    // A point on the ring at a clock position (0 = twelve o'clock, 0.25 = three o'clock).
    static Point onRing(double turn)
    {
        // A turn of 0.25 gives angle 0 and so the point (45, 25), at three o'clock.
        const double angle = -std::numbers::pi / 2 + turn * 2 * std::numbers::pi;
        return {25 + 20 * std::cos(angle), 25 + 20 * std::sin(angle)};
    }
};

TEST_F(ShapeLayerTest, StrokesOnlyThePartOfTheRingBetweenStrokeStartAndStrokeEnd)
{
    struct Case {
        double strokeStart;
        double strokeEnd;
        std::vector<double> redAt;   // clock positions that show the stroke
        std::vector<double> clearAt; // and those that do not
    };
    // The sample points keep away from the stroke's ends, where a pixel may be half covered. A
    // start equal to or beyond the end, as in the last two cases, draws nothing.
    const std::vector<Case> cases = {
        {0, 0.25, {0.05, 0.125, 0.2}, {0.4, 0.6, 0.85}},
        {0, 0.5, {0.125, 0.25, 0.375}, {0.625, 0.75, 0.875}},
        {0, 1, {0.125, 0.375, 0.625, 0.875}, {}},
        {0.5, 1, {0.625, 0.75, 0.875}, {0.125, 0.25, 0.375}},
        {0, 0, {}, {0.125, 0.375, 0.625, 0.875}},
        {0.6, 0.4, {}, {0.5, 0.25, 0.75}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "strokeStart " << c.strokeStart << " strokeEnd " << c.strokeEnd);
        auto view = std::make_shared<View>(Rect(0, 0, 50, 50));
        view->setBackgroundColor(Color::clear());
        auto ring = addRing(*view);
        ring->strokeStart = c.strokeStart;
        ring->strokeEnd = c.strokeEnd;
        auto image = Renderer::renderViewToImage(*view, 1);
        ASSERT_NE(image, nullptr);
        for (double turn : c.redAt)
            EXPECT_TRUE(isRed(*image, onRing(turn))) << "at " << turn;
        for (double turn : c.clearAt)
            EXPECT_FALSE(isRed(*image, onRing(turn))) << "at " << turn;
    }
}

TEST_F(ShapeLayerTest, StrokeEndCountsTheLengthOfLinesAndArcsAlike)
{
    // A 30-point line, then a half circle of radius 10 back below it (10π ≈ 31.4 points).
    auto view = std::make_shared<View>(Rect(0, 0, 60, 40));
    auto shape = std::make_shared<ShapeLayer>();
    shape->moveTo({5, 10});
    shape->addLineTo({35, 10});
    shape->addArc({35, 20}, 10, -std::numbers::pi / 2, std::numbers::pi / 2, true);
    shape->strokeColor = Color::redColor();
    shape->lineWidth = 3;
    view->layer().addSublayer(shape);
    // 30 + 31.4 makes about 61.4 points, so the strokeEnd of 29 points set below is about 0.47.
    EXPECT_NEAR(shape->pathLength(), 30 + 10 * std::numbers::pi, 1e-6);

    // Just short of the line's end: the line shows up to x ≈ 34, the arc not at all.
    shape->strokeEnd = 29 / shape->pathLength();
    auto image = Renderer::renderViewToImage(*view, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(isRed(*image, {20, 10}));
    EXPECT_FALSE(isRed(*image, {45, 20}));

    shape->strokeEnd = 1;
    image = Renderer::renderViewToImage(*view, 1);
    // (45, 20) is the middle of the half circle and (35, 30) its end: the centre (35, 20) moved by
    // the radius of 10 to the right and down.
    EXPECT_TRUE(isRed(*image, {45, 20}));
    EXPECT_TRUE(isRed(*image, {35, 30}));
}

TEST_F(ShapeLayerTest, AStrokeEndAnimationFollowsTheClockAndIsRemovedWhenItEnds)
{
    auto view = std::make_shared<View>(Rect(0, 0, 50, 50));
    auto ring = addRing(*view);
    // The layer's own value is set to where the animation will end, so nothing jumps when the
    // animation is removed.
    ring->strokeEnd = 0.6;
    ring->addAnimation({"strokeEnd", 0.2, 0.6, 1.0, true}, "progress");

    EXPECT_EQ(ring->animationKeys, std::vector<std::string>{"progress"});
    EXPECT_NEAR(ring->presentationStrokeEnd(), 0.2, 1e-6);
    RunLoop::main().advance(0.5);
    // Half of the one second has passed: 0.2 + 0.5 × (0.6 - 0.2) = 0.4.
    EXPECT_NEAR(ring->presentationStrokeEnd(), 0.4, 1e-6);

    // Half way, the ring shows up to 40 %: three o'clock is drawn, six o'clock not yet.
    auto image = Renderer::renderViewToImage(*view, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(isRed(*image, onRing(0.25)));
    EXPECT_FALSE(isRed(*image, onRing(0.5)));

    RunLoop::main().advance(0.5);
    EXPECT_TRUE(ring->animationKeys.empty());
    EXPECT_EQ(ring->animationForKey("progress"), nullptr);
    EXPECT_NEAR(ring->presentationStrokeEnd(), 0.6, 1e-6);
}

TEST_F(ShapeLayerTest, ANewAnimationUnderTheSameKeyReplacesTheRunningOne)
{
    auto ring = std::make_shared<ShapeLayer>();
    ring->strokeEnd = 0.5;
    ring->addAnimation({"strokeEnd", 0, 0.5, 1.0, true}, "strokeEnd");
    RunLoop::main().advance(0.5);
    ring->strokeEnd = 1;
    ring->addAnimation({"strokeEnd", 0.5, 1, 1.0, true}, "strokeEnd");

    // The first animation's end passes without removing the second.
    RunLoop::main().advance(0.6);
    EXPECT_EQ(ring->animationKeys, std::vector<std::string>{"strokeEnd"});
    EXPECT_NEAR(ring->presentationStrokeEnd(), 0.8, 1e-6);
    RunLoop::main().advance(0.4);
    EXPECT_TRUE(ring->animationKeys.empty());
    EXPECT_NEAR(ring->presentationStrokeEnd(), 1, 1e-6);
}

TEST_F(ShapeLayerTest, ALayerGoneBeforeItsAnimationEndsLeavesNoTimerBehind)
{
    auto ring = std::make_shared<ShapeLayer>();
    ring->addAnimation({"strokeEnd", 0, 1, 1.0, true}, "strokeEnd");
    ASSERT_EQ(RunLoop::main().pendingTimerCount(), 1u);
    // This is the last reference, so the layer dies here and must take its timer with it.
    ring.reset();
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
    // Runs past the planned end at 1 s, where a timer left behind would reach a destroyed layer.
    RunLoop::main().advance(2);
}

} // namespace
