#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises two fingers moving apart or together. The scale is relative to the fingers'
// distance when they went down, or when the screen last set it (screens set it back to 1 after
// each step to apply the change incrementally).
class PinchGestureRecognizer : public GestureRecognizer {
public:
    double scale() const;
    void setScale(double scale);
    // Scale per second, from the last move.
    double velocity() const { return velocity_; }

    // The finger's side: a new pinch starts, then the fingers reach a total scale (from where
    // they went down) over a step of the given seconds.
    void beginPinch();
    void movePinch(double fingerScale, double stepSeconds);

    std::string typeName() const override { return "PinchGestureRecognizer"; }

private:
    double finger_ = 1;
    double base_ = 1;
    double value_ = 1;
    double velocity_ = 0;
};

} // namespace platform
