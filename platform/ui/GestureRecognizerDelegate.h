#pragma once

namespace platform {

class GestureRecognizer;
class View;

// What a screen may say about a recogniser before it acts. Every question has the platform's
// default answer, so a delegate overrides only what it decides.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;

    // NO keeps the gesture from starting (the swipe-back of screens that must not be left that way).
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(GestureRecognizer& recognizer,
                                                                                   GestureRecognizer& other)
    {
        return false;
    }
    // touchedView is the view the finger landed on (the hit-tested view); the touch's place reads
    // as recognizer.locationInView(someView) while this is asked.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, View& touchedView) { return true; }
};

} // namespace platform
