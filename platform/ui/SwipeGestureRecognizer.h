#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform {

// Directions as bit flags with the platform's values; a recogniser may take several.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1u << 0,
    SwipeDirectionLeft = 1u << 1,
    SwipeDirectionUp = 1u << 2,
    SwipeDirectionDown = 1u << 3,
};

// Recognises a quick stroke in one of its directions (right by default), as a whole gesture.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    unsigned direction() const { return direction_; }
    void setDirection(unsigned directions) { direction_ = directions; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches; }

    bool takesSwipe(SwipeDirection direction, int touches) const { return (direction_ & direction) && touches == touchesRequired_; }

    std::string typeName() const override { return "SwipeGestureRecognizer"; }

private:
    unsigned direction_ = SwipeDirectionRight;
    int touchesRequired_ = 1;
};

} // namespace platform
