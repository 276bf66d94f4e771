#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <climits>

namespace platform {

// Recognises a dragging finger: Began at the first move, Changed at each later one, Ended when
// it lifts. The translation counts from where the finger went down, or from where the screen
// last set it (screens often set it back to zero after each step).
class PanGestureRecognizer : public GestureRecognizer {
public:
    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

    // Views carry no transforms that change distances here, so every view reads the same values.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last move.
    Point velocityInView(const View* view) const { return velocity_; }

    bool takesPan(int touches) const { return touches >= minimumTouches_ && touches <= maximumTouches_; }
    // The finger's side: a new pan starts, then the finger moves to a total translation (from
    // where it went down) over a step of the given seconds.
    void beginPan();
    void movePan(Point fingerTranslation, double stepSeconds);

    std::string typeName() const override { return "PanGestureRecognizer"; }

private:
    int minimumTouches_ = 1;
    int maximumTouches_ = INT_MAX;
    Point finger_;
    Point base_;
    Point offset_;
    Point velocity_;
};

} // namespace platform
