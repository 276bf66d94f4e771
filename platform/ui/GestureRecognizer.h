#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/GestureRecognizerDelegate.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

// The base of the gesture recognisers. A recogniser sits on a view (View::addGestureRecognizer),
// asks its delegate before it starts and sends its actions when the gesture is recognised.
// Make them with std::make_shared.
//
// Concrete kinds (tap, swipe, long press, pan, pinch, rotation) derive from this and say what
// they take. The finger (Finger.h) performs gestures on them: it offers the touch
// (receiveTouch), settles which recognisers start (shouldBegin, the failure requirements, the
// delegates' simultaneous answers) and moves the winners through their states (enterState),
// each state change but Failed sending the actions. offerTap() and recognize() are the short
// forms for a single tap and for a gesture performed as a whole (the navigation stack's swipe
// back).
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;

    // Actions run in the order added; the target only identifies them for removal (null removes all).
    void addTarget(const void* target, Action action);
    void removeTarget(const void* target);

    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    State state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    // Where the last touch was, in the coordinates of the view given (null: the window's).
    Point locationInView(const View* view) const;
    // The fingers of the gesture under way (or last performed).
    int numberOfTouches() const { return numberOfTouches_; }

    // This recogniser waits for the other to fail: while the other takes the same gesture, this
    // one does not start. The other is observed, not owned.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    std::vector<std::shared_ptr<GestureRecognizer>> failureRequirements() const;

    // Enabled and the delegate (if any) agrees.
    bool shouldBegin();
    bool shouldRecognizeSimultaneouslyWith(GestureRecognizer& other);
    // The gesture happened as a whole: when it may begin, the state becomes Ended and the actions
    // run once. Returns whether it was recognised.
    bool recognize();

    // Finger hook: tap recognisers answer true and take single taps.
    virtual bool recognizesTap() const { return false; }
    // A finished single tap at a window point on touchedView (this recogniser's view or one inside
    // it). Returns whether it was recognised.
    bool offerTap(Point locationInWindow, View& touchedView);

    // The finger's side, for gestures it performs step by step (see Finger.h).
    // A touch lands at a window point on touchedView: true when this recogniser is enabled and its
    // delegate lets it have the touch. The location is set first, so the delegate can read it with
    // locationInView().
    bool receiveTouch(Point locationInWindow, View& touchedView, int touches = 1);
    // Moves the finger (window coordinates) without a state change.
    void setLocation(Point locationInWindow) { location_ = locationInWindow; }
    // Enters the state; every state but Possible and Failed sends the actions.
    void enterState(State state);

    virtual std::string typeName() const { return "GestureRecognizer"; }

protected:
    void setState(State state) { state_ = state; }
    void sendActions();

private:
    friend class View;
    void setView(std::weak_ptr<View> view) { view_ = std::move(view); }

    struct Target {
        const void* target;
        Action action;
    };

    std::vector<Target> targets_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::weak_ptr<View> view_;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    State state_ = State::Possible;
    Point location_;
    int numberOfTouches_ = 0;
    std::vector<std::weak_ptr<GestureRecognizer>> failureRequirements_;
};

} // namespace platform
