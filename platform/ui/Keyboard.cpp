/*
 * Turns changes of focus and height into will-change-frame notifications, and moves bars along
 * with them. focusChanged and setHeight both end in move, which stores the new shown state before
 * it posts, so an observer asking isShown gets the state being moved to. carry registers such an
 * observer, which reads the change back out of the user info and animates its view.
 */
#include "platform/ui/Keyboard.h"

#include "platform/ui/Responder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

Json rectJson(Rect rect) { return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}); }

// Anything but an array of four gives an empty rectangle, and an element that is not a number
// counts as 0.
Rect rectOf(const Json& value)
{
    if (!value.is_array() || value.size() != 4)
        return {};
    auto at = [&](size_t i) { return value[i].is_number() ? value[i].get<double>() : 0.0; };
    return Rect(at(0), at(1), at(2), at(3));
}

} // namespace

Keyboard::Change Keyboard::Change::from(const Notification& notification)
{
    const Json& info = notification.userInfo;
    Change change;
    if (!info.is_object())
        return change;
    change.begin = rectOf(info.value(kFrameBeginKey, Json()));
    change.end = rectOf(info.value(kFrameEndKey, Json()));
    change.duration = info.value(kDurationKey, 0.0);
    change.curve = info.value(kCurveKey, 0);
    return change;
}

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::frameAt(bool shown) const
{
    const Rect screen = Screen::main().bounds();
    // Down, the top is exactly the screen's height, which is what heightOnScreen compares with: on
    // a 568-point screen y is 352 up and 568 down.
    return Rect(0, shown ? screen.height() - height_ : screen.height(), screen.width(), height_);
}

void Keyboard::carry(const void* observer, std::weak_ptr<View> bar, double rowHeight, std::optional<Rect> resting)
{
    NotificationCenter::defaultCenter().addObserver(
        observer, kWillChangeFrameNotification, [bar = std::move(bar), rowHeight, resting](const Notification& notification) {
            // The registration does not keep the bar alive; once the bar is gone, a move does
            // nothing here.
            auto view = bar.lock();
            if (!view)
                return;
            const Change change = Change::from(notification);
            const Rect screen = Screen::main().bounds();
            const double covered = change.heightOnScreen(screen.height());
            // With a 568-point screen, 216 covered and a 44-point row, the bar starts at 308 and
            // is 260 high; with nothing covered it starts at 524 and is 44 high.
            const Rect riding(0, screen.height() - covered - rowHeight, screen.width(), covered + rowHeight);
            const Rect frame = resting && !shared().isShown() ? *resting : riding;
            View::animate(change.duration, [view, frame] { view->setFrame(frame); });
        });
}

void Keyboard::setHeight(double height)
{
    // Taken before height_ changes, because frame() is worked out from it; later, begin would
    // equal end.
    const Rect begin = frame();
    height_ = height;
    if (shown_)
        move(true, begin);
}

void Keyboard::focusChanged()
{
    // While a focus passes between inputs, the one letting go sees no first responder for a
    // moment; the keyboard stays up for the one taking it.
    if (Responder::isHandingOver())
        return;
    const bool wanted = Responder::firstResponder() != nullptr;
    if (wanted != shown_)
        move(wanted, frame());
}

void Keyboard::move(bool shown, Rect begin)
{
    shown_ = shown;
    Json info = Json::object();
    info[kFrameBeginKey] = rectJson(begin);
    info[kFrameEndKey] = rectJson(frameAt(shown));
    info[kDurationKey] = kDuration;
    info[kCurveKey] = kCurve;
    NotificationCenter::defaultCenter().post(kWillChangeFrameNotification, {}, std::move(info));
}

void Keyboard::resetForTesting()
{
    shown_ = false;
    height_ = kDefaultHeight;
}

} // namespace platform
