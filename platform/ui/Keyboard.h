#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>

namespace platform {

class View;

// The on-screen keyboard as a model: it rises when a text input takes the focus and goes down
// when no input holds it, a focus passing from one input to another leaving it up. Each move
// posts kWillChangeFrameNotification with the begin and end frames (in screen coordinates: up,
// the keyboard's height above the screen's bottom edge; down, just below it), the animation's
// duration and curve. Tests and the driver choose its height; a change of height while it is up
// posts a move too.
class Keyboard {
public:
    static constexpr const char* kWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kCurveKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr double kDefaultHeight = 216;
    static constexpr double kDuration = 0.25;
    static constexpr int kCurve = 7;

    // What a will-change-frame notification tells.
    struct Change {
        Rect begin;
        Rect end;
        double duration = 0;
        int curve = 0;
        static Change from(const Notification& notification);
        // How much of a screen of the height the keyboard will cover: none when it is leaving
        // (from anywhere but the bottom edge down to it), else the end frame's height.
        double heightOnScreen(double screenHeight) const
        {
            return begin.y() != screenHeight && end.y() == screenHeight ? 0 : end.height();
        }
    };

    static Keyboard& shared();

    // Keeps a bar riding on the keyboard, for as long as the observer observes: at each move the
    // bar's top row (rowHeight high) sits right on the keyboard and the rest of the bar reaches
    // down under it, or the row sits on the screen's bottom edge when no keyboard covers it.
    // Once nothing holds the focus any more, the bar goes to resting instead, when given.
    static void carry(const void* observer, std::weak_ptr<View> bar, double rowHeight, std::optional<Rect> resting = std::nullopt);

    bool isShown() const { return shown_; }
    double height() const { return height_; }
    void setHeight(double height);
    // Where it is now.
    Rect frame() const { return frameAt(shown_); }

    // Text inputs call this whenever they gain or lose the focus.
    void focusChanged();
    // Down without a notification, at the default height.
    void resetForTesting();

private:
    Rect frameAt(bool shown) const;
    void move(bool shown, Rect begin);

    bool shown_ = false;
    double height_ = kDefaultHeight;
};

} // namespace platform
