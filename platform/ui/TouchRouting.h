#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Control;
class GestureRecognizer;
class View;

// Who gets a touch that landed on a hit view: the control, text input, tap target and gesture
// recognisers at or above it, and how recognisers of one touch settle which of them start. The
// finger's gestures (Finger.h) and a live touch from a pointer (Touch.h) both route through here,
// so a click in the window reaches what a test's tap reaches.
namespace touchrouting {

using Recognizers = std::vector<std::shared_ptr<GestureRecognizer>>;

std::shared_ptr<Control> controlAtOrAbove(const std::shared_ptr<View>& hit);

// The recognisers on the way up from the hit view, innermost first, that accept the gesture and
// take the touch (receiveTouch, which also tells them where it is).
Recognizers contenders(const std::shared_ptr<View>& hit, Point inWindow, int touches,
                       const std::function<bool(GestureRecognizer&)>& accepts);

// Which contenders start: the first that may begin, and those that may recognise at once with
// it. One that waits for another to fail (among the contenders or the rivals of the same touch)
// starts only when that one cannot begin. The others fail.
Recognizers resolve(const Recognizers& candidates, const Recognizers& rivals = {});
bool cancelsTouches(const Recognizers& started);

// The nearest tap target at or above the hit view; returns it when it used the tap.
std::shared_ptr<View> offerToTapTarget(const std::shared_ptr<View>& hit, Point inWindow);
// A whole tap on the control: touch down and up at the point.
void touchControl(Control& control, Point inWindow);

// The editable text input a tap on the hit view is for: the hit view or the nearest one above
// it, unless another control or tap target comes first on the way.
std::shared_ptr<View> textInputFor(const std::shared_ptr<View>& hit);
// A text input's tap is its own: the recognisers on the way up (the screen's tap that ends
// editing) see it first, whatever they cancel, and the input then takes the keyboard.
std::shared_ptr<View> tapTextInput(const std::shared_ptr<View>& input, const std::shared_ptr<View>& hit, Point inWindow);

// Whether recognisers sit on the control at or above the hit view, or on a view between them:
// those see the control's touches first, as on the platform.
bool recognizersBefore(const std::shared_ptr<View>& hit, const Control& control);

// A single tap for the recognisers on the way up, innermost first; unless one that started
// cancels touches in its view, the control under the finger (when there is one) or else the
// nearest tap target (a table selecting the row) gets the tap as well. Returns what took it.
std::shared_ptr<View> tapWithoutControl(const std::shared_ptr<View>& hit, Point inWindow, const Recognizers& rivals = {},
                                        const std::shared_ptr<Control>& control = nullptr);

} // namespace touchrouting
} // namespace platform
