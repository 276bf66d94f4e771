#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises two fingers turning. The rotation (radians, clockwise positive) counts from where
// the fingers went down, or from where the screen last set it (often back to 0 after each step).
class RotationGestureRecognizer : public GestureRecognizer {
public:
    double rotation() const { return value_ + finger_ - base_; }
    void setRotation(double rotation);
    // Radians per second, from the last move.
    double velocity() const { return velocity_; }

    // The finger's side: a new rotation starts, then the fingers reach a total angle over a step.
    void beginRotation();
    void moveRotation(double fingerAngle, double stepSeconds);

    std::string typeName() const override { return "RotationGestureRecognizer"; }

private:
    double finger_ = 0;
    double base_ = 0;
    double value_ = 0;
    double velocity_ = 0;
};

} // namespace platform
