/*
 * Tracks a pinch as the fingers' total scale against a base that setScale moves, so a value set
 * mid-pinch grows from there.
 */
#include "platform/ui/PinchGestureRecognizer.h"

namespace platform {

double PinchGestureRecognizer::scale() const
{
    // Set to 1 with the fingers at 2, this gives 1.5 once they reach 3.
    return base_ == 0 ? value_ : value_ * finger_ / base_;
}

void PinchGestureRecognizer::setScale(double scale)
{
    base_ = finger_;
    value_ = scale;
}

void PinchGestureRecognizer::beginPinch()
{
    finger_ = base_ = value_ = 1;
    velocity_ = 0;
}

void PinchGestureRecognizer::movePinch(double fingerScale, double stepSeconds)
{
    // A zero step keeps the previous velocity instead of dividing by zero.
    if (stepSeconds > 0)
        velocity_ = (fingerScale - finger_) / stepSeconds;
    finger_ = fingerScale;
}

} // namespace platform
