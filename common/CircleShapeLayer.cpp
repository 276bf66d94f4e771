/*
 * Draws the ring with two shape layers, this one as the grey track and a child as the coloured
 * arc. A new frame rebuilds both paths, while a new elapsed time changes just the child's
 * strokeEnd, so resizing keeps the fraction. setTimeLimit moves nothing by itself; the next
 * setElapsedTime uses it.
 */
#include "common/CircleShapeLayer.h"

#include <cmath>
#include <numbers>

using platform::Color;
using platform::GraphicsContext;
using platform::Rect;
using platform::ShapeLayer;

CircleShapeLayer::CircleShapeLayer()
    : progressLayer_(std::make_shared<ShapeLayer>())
{
    fillColor.reset();
    strokeColor = Color::rgb(0.86, 0.86, 0.86, 0.8);
    lineWidth = 3;
    lineCap = GraphicsContext::LineCap::Round;
    lineJoin = GraphicsContext::LineJoin::Round;

    progressLayer_->fillColor.reset();
    progressLayer_->strokeColor = progressColor_;
    progressLayer_->lineWidth = 3;
    progressLayer_->lineCap = GraphicsContext::LineCap::Round;
    progressLayer_->lineJoin = GraphicsContext::LineJoin::Round;
    // Hides the arc until the first setElapsedTime.
    progressLayer_->strokeEnd = 0;
    addSublayer(progressLayer_);
}

void CircleShapeLayer::setFrame(Rect frame)
{
    frame_ = frame;
    layoutSublayers();
}

// Both layers share one full circle starting at twelve o'clock, so strokeEnd is the fraction.
void CircleShapeLayer::layoutSublayers()
{
    const platform::Point center{frame_.midX(), frame_.midY()};
    // The radius comes from the width alone: a 50 by 50 frame at the origin gives centre (25, 25)
    // and radius 25.
    const double radius = frame_.width() / 2;
    for (ShapeLayer* layer : {static_cast<ShapeLayer*>(this), progressLayer_.get()}) {
        // Without clearing, each layout would add another circle and strokeEnd would measure all
        // of them together.
        layer->path.clear();
        layer->addArc(center, radius, -std::numbers::pi / 2, 3 * std::numbers::pi / 2, true);
    }
}

void CircleShapeLayer::setElapsedTime(double elapsedTime)
{
    // Must be read before elapsedTime_ is overwritten. With a limit of 100, going from 20 to 50
    // animates from 0.2 to 0.5; if the limit has since become 200, the old 20 counts as 0.1.
    initialProgress_ = calculatePercentToTime(elapsedTime_, timeLimit_);
    elapsedTime_ = elapsedTime;
    percent_ = calculatePercentToTime(elapsedTime_, timeLimit_);
    // The animation is removed when it ends, so the layer itself must already hold the final value
    // or the arc would jump back.
    progressLayer_->strokeEnd = percent_;

    ShapeLayer::BasicAnimation animation;
    animation.keyPath = "strokeEnd";
    animation.fromValue = initialProgress_;
    animation.toValue = percent_;
    animation.duration = animationDuration;
    animation.removedOnCompletion = true;
    progressLayer_->addAnimation(animation, "strokeEnd");
}

void CircleShapeLayer::setProgressColor(Color color)
{
    progressColor_ = color;
    progressLayer_->strokeColor = color;
}

double CircleShapeLayer::calculatePercentToTime(double elapsedTime, double timeLimit)
{
    // A zero or negative limit gives 0 and avoids the division. 30 of 120 gives 0.25, and 150 of
    // 120 is held at 1.
    if (elapsedTime > 0 && timeLimit > 0) {
        const double fraction = elapsedTime / timeLimit;
        return fraction * 100 > 100 ? 1 : fraction;
    }
    return 0;
}
