#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/ShapeLayer.h"

#include <memory>

// The ring behind the progress badges: a light-grey circle, and over it a red arc (an inner
// shape layer) from twelve o'clock clockwise to the fraction elapsed ÷ limit.
class CircleShapeLayer : public platform::ShapeLayer {
public:
    // How long the arc takes to move to a new fraction.
    static constexpr double animationDuration = 1.0;

    CircleShapeLayer();

    platform::Rect frame() const { return frame_; }
    // Rebuilds the ring's and the arc's paths for the new frame.
    void setFrame(platform::Rect frame);

    double timeLimit() const { return timeLimit_; }
    void setTimeLimit(double timeLimit) { timeLimit_ = timeLimit; }
    double elapsedTime() const { return elapsedTime_; }
    // Moves the arc to the new fraction, animated from the fraction of the previous value.
    void setElapsedTime(double elapsedTime);
    // The fraction the arc was last moved to, and the one it started from.
    double percent() const { return percent_; }
    double initialProgress() const { return initialProgress_; }

    platform::Color progressColor() const { return progressColor_; }
    void setProgressColor(platform::Color color);

    platform::ShapeLayer& progressLayer() { return *progressLayer_; }
    const platform::ShapeLayer& progressLayer() const { return *progressLayer_; }

private:
    void layoutSublayers();
    static double calculatePercentToTime(double elapsedTime, double timeLimit);

    platform::Rect frame_;
    double timeLimit_ = 0;
    double elapsedTime_ = 0;
    double percent_ = 0;
    double initialProgress_ = 0;
    platform::Color progressColor_ = platform::Color::redColor();
    std::shared_ptr<platform::ShapeLayer> progressLayer_;
};
