#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Recognises a finger held still: it begins once the press has lasted minimumPressDuration
// (0.5 s by default), and ends when the finger lifts. Screens act on Began.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }
    // Points the finger may move before the press fails; the finger's presses do not move.
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }

    bool takesPress(double seconds, int touches) const { return seconds >= minimumPressDuration_ && touches == touchesRequired_; }

    std::string typeName() const override { return "LongPressGestureRecognizer"; }

private:
    double minimumPressDuration_ = 0.5;
    int touchesRequired_ = 1;
    double allowableMovement_ = 10;
};

} // namespace platform
