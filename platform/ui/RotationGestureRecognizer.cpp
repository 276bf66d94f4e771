/*
 * Measures rotation against a movable zero: with the fingers at 0.5, setRotation(0) makes a later
 * finger angle of 0.7 read as 0.2.
 */
#include "platform/ui/RotationGestureRecognizer.h"

namespace platform {

void RotationGestureRecognizer::setRotation(double rotation)
{
    base_ = finger_;
    value_ = rotation;
}

void RotationGestureRecognizer::beginRotation()
{
    finger_ = base_ = value_ = velocity_ = 0;
}

void RotationGestureRecognizer::moveRotation(double fingerAngle, double stepSeconds)
{
    if (stepSeconds > 0)
        velocity_ = (fingerAngle - finger_) / stepSeconds;
    finger_ = fingerAngle;
}

} // namespace platform
