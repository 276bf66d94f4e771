/*
 * Tracks the finger's total movement and its latest velocity, and reports a translation that can
 * be reset without disturbing that total.
 */
#include "platform/ui/PanGestureRecognizer.h"

namespace platform {

Point PanGestureRecognizer::translationInView(const View*) const
{
    return {finger_.x - base_.x + offset_.x, finger_.y - base_.y + offset_.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View*)
{
    // Set to 0 with the finger at 30, a later move to 35 reads 35 - 30 + 0 = 5.
    base_ = finger_;
    offset_ = translation;
}

void PanGestureRecognizer::beginPan()
{
    finger_ = base_ = offset_ = velocity_ = {};
}

void PanGestureRecognizer::movePan(Point fingerTranslation, double stepSeconds)
{
    // Must run before finger_ is overwritten, as it needs the previous position. A step of no
    // duration keeps the last velocity.
    if (stepSeconds > 0)
        velocity_ = {(fingerTranslation.x - finger_.x) / stepSeconds, (fingerTranslation.y - finger_.y) / stepSeconds};
    finger_ = fingerTranslation;
}

} // namespace platform
