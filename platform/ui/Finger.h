#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Control;
class DatePicker;
class PickerView;
class ScrollView;
class TableView;
class TextField;
class TextView;

// The user's finger and keyboard, for tests and qxapp's driver, plus the finders they use.
namespace finger {

// Taps the centre of the view as the user would: the point goes through hit-testing of the
// window (or of the tree's root when the view is in no window), so a covered, hidden or clipped
// view does not get it; whatever is hit does. A tap on an editable text field or view (or inside
// one) is first seen by the tap recognisers on the way up (a screen's tap that ends editing),
// then the input takes it and the keyboard, whatever the recognisers cancel. Otherwise the touch
// goes to the nearest control at or above the hit view (touchBegan + touchEnded, which a
// disabled control ignores), unless recognisers sit on that control or on a view between: then,
// as with no control, the first recogniser at or above the hit view that takes a tap gets it
// (others too when they may recognise with it at once). Unless such a recogniser cancels touches
// in its view, the control, or with no control the nearest tap target at or above the hit view
// (a table selecting the row), then gets the tap as well.
// Returns the view that took the touch (the input, the control, the recogniser's view, the tap
// target, or else the bare hit view), null when nothing was hit.
std::shared_ptr<View> tap(View& view);
// A tap at a point in the coordinates of the root given (a window: window coordinates).
std::shared_ptr<View> tapAt(View& root, Point point);
// Two quick taps. A single-tap recogniser fires on the first unless it waits for a double-tap
// recogniser that takes the second; with no recogniser for either, the view gets two plain taps.
std::shared_ptr<View> doubleTap(View& view);

// Gestures for recognisers. Each lands on the view's centre, or on a point in the view's own
// coordinates, through hit-testing as a tap does, and reaches the recognisers of its kind (and,
// for swipes, of its direction) on the hit view and its ancestors, innermost first. The first
// that may begin takes the gesture (its delegate's should-receive-touch and should-begin are
// asked, and one that waits for another to fail waits); others join only when they may
// recognise at once with it. Controls under a swipe, pan, pinch or rotation get nothing.
// Returns whether a recogniser took the gesture.
// A swipe is a quick pan as well: a swipe recogniser that waits for a pan recogniser to fail
// loses the stroke to that pan when the pan takes the touch and may begin; the pan then runs
// through the stroke (about 100 points in the direction), and swipe() returns true.
bool swipe(View& view, SwipeDirection direction, std::optional<Point> at = std::nullopt);
// Held for the seconds: a long-press recogniser begins when the press reaches its minimum
// duration and ends when the finger lifts. With the manual clock the main loop's time moves on
// by the whole press (timers fire on the way); with the real clock no time passes. A control
// under the finger gets the touch, cancelled when a recogniser that cancels touches took it.
bool longPress(View& view, double seconds, std::optional<Point> at = std::nullopt);
// The finger moves through the translations (each from where it went down), one step each
// 1/60 s: Began at the first, Changed at the others, then Ended. should-begin is asked once the
// first step is known, so it can read the translation and velocity.
bool pan(View& view, const std::vector<Point>& translations, std::optional<Point> at = std::nullopt, int touches = 1);
// As pan(), but the system takes the touch away at the end (a call comes in): Cancelled instead
// of Ended.
bool cancelledPan(View& view, const std::vector<Point>& translations, std::optional<Point> at = std::nullopt);
// Two fingers: the scales (from their distance when they went down) or angles in radians.
bool pinch(View& view, const std::vector<double>& scales, std::optional<Point> at = std::nullopt);
bool rotate(View& view, const std::vector<double>& angles);

// A finger on a control: it goes down at a point of the view given (hit-tested as a tap is),
// moves through the points (in the same view's coordinates) and lifts at the last one. The
// control at or above the hit view tracks it (touchBegan, touchMoved, touchEnded). Returns the
// control, null when no control was hit. beforeEachMove runs while the finger rests before each
// move (a test lets time pass there).
std::shared_ptr<Control> track(View& view, Point from, const std::vector<Point>& moves,
                               const std::function<void()>& beforeEachMove = {});

// A user drag on a scroll view, by a change of the content offset (a finger moving up scrolls
// the content down: delta y > 0). The delegate hears will-begin-dragging, did-scroll in steps
// of at most 50 points, did-end-dragging, and, when the view settles (paging, or back from past
// an end), the deceleration calls. False when the view does not scroll.
bool drag(ScrollView& scrollView, Point delta);
// A drag that ends at the offset.
bool scroll(ScrollView& scrollView, Point toOffset);
// A pinch on the scroll view's zooming view to the scale: will-begin, did-zoom in steps,
// did-end-zooming. False when the view has nothing to zoom.
bool zoom(ScrollView& scrollView, double scale);

// Turns a wheel of the picker to the row, as a user flicks it: the delegate hears the row it
// comes to rest on. False when the picker is hidden or takes no touches.
bool spin(PickerView& picker, int row, int component = 0);
// A finger drags a wheel of a picker (a PickerView or a DatePicker) up by the distance in points
// (down for a negative one): it goes down at a point of the picker's own (its centre by default),
// through hit-testing as a tap does, and the wheel under it turns a row per row height, later rows
// coming up as the finger moves up, to rest where the finger lifts. A tap on a row (tapAt) brings
// that row to the middle. False when the finger lands on anything but the picker, or the picker
// takes no touches.
bool turnWheel(View& picker, double upward, std::optional<Point> at = std::nullopt);

// A finger goes down at a point of the root (a window: window coordinates), moves in a straight
// line to another over the seconds, and lifts. What lies under the first point takes it, nearest
// first: a picker's wheel (turnWheel), the pan recognisers there (pan), or a scroll view that
// scrolls along the drag's main direction (drag; a sideways list takes a sideways drag while the
// table holding it takes an upright one). False when nothing there takes the drag.
bool dragAt(View& root, Point from, Point to, double seconds);
// Two fingers about a point of the root pinch to the scale: the pinch recognisers under it
// (pinch), or else the nearest scroll view there with a view to zoom (zoom). False when nothing
// there takes the pinch.
bool pinchAt(View& root, Point at, double scale);

// Swipes a visible row to show its delete button; false when the table offers no deletion there.
bool swipeToDelete(TableView& tableView, const IndexPath& indexPath);
// Taps the delete button on show, which commits the deletion through the data source.
bool confirmDelete(TableView& tableView);

// Taps a button of the front alert or action sheet, by title or by index; false when there is
// no such alert, sheet or button, or something covers it.
bool tapAlertButton(const std::string& title);
bool tapAlertButtonAtIndex(int index);
bool tapSheetButton(const std::string& title);
bool tapSheetButtonAtIndex(int index);

// Typing as a user does: a tap on the field or text view first (see tap: a covered, hidden,
// clipped or unreachable input is not reached, and an input whose delegate refuses to begin
// editing does not take the keyboard; false then, and nothing is typed), then the text one
// composed character at a time, so each character meets the delegate's should-change on its
// own; "\n" in a text field is the return key. A number pad has only its digits (a decimal pad
// also the point, neither a return key): text with any other key is not typed at all, and false
// is returned; a paste still takes anything.
bool type(TextField& field, const std::string& text);
bool type(TextView& view, const std::string& text);
// Typing on the keyboard that shows: into whatever input is editing, with no tap. False when
// none is.
bool typeOnKeyboard(const std::string& text);
// The keyboard's suggestion or autofill: the whole text offered at once to whatever input is
// editing, with no tap. False when none is.
bool pasteOnKeyboard(const std::string& text);
// A tap, then the whole text offered at once, as a paste.
bool paste(TextField& field, const std::string& text);
bool paste(TextView& view, const std::string& text);
// Keys of the keyboard, for the input that is editing: false, doing nothing, when it is not.
bool pressReturn(TextField& field);
// The return key for whatever input is editing: a text field returns, a text view takes a line
// break. False, doing nothing, when none is editing, when its keyboard has no return key, or
// while the key is off (an input that turns it on only once it holds text, still empty).
bool pressReturnKey();
bool deleteBackward(TextField& field, int count = 1);
bool deleteBackward(TextView& view, int count = 1);
// The delete key for whatever input is editing, pressed count times, or held (a count below 1)
// until nothing is left before the caret. False, doing nothing, when none is editing.
bool deleteOnKeyboard(int count);

// What a reader sees of a view as text, as the dump shows it: a label's text, a button's current
// title, a text field's text (a password as its dots; the placeholder while empty), a text view's
// text (while empty, the placeholder it shows, if any). Empty for other views.
std::string textOf(const View& view);

// What the eye sees at the point (in the root's bounds coordinates): the front view that shows
// something of its own there (a colour, a border, text, a picture, a control's face), whatever
// it does with touches. Hidden and transparent subtrees show nothing, and a view that clips
// shows nothing of its subviews outside its bounds. Null when nothing shows.
std::shared_ptr<View> viewSeenAt(View& root, Point point);
// Whether a finger put on the view's centre, where tap() puts it, reaches it: the touch lands
// on the view or inside it, or the view is what the eye sees there (a caption over a button or
// under a clear one: the touch goes on to what takes it), or nothing in front of it shows there.
// A view covered by another that shows there (the screen pushed over it, the tab in front of
// its own), hidden, or clipped away is not within reach.
bool isWithinReach(View& view);

// All: every view. VisibleOnly skips hidden or transparent subtrees. Reachable: only the views
// within a finger's reach (the ones to tap); the others are for reading the tree.
enum class Search { All, VisibleOnly, Reachable };
// Depth first in subview order, the root included.
std::shared_ptr<View> findViewWithText(View& root, const std::string& text, Search search = Search::All);
std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text, Search search = Search::All);
std::shared_ptr<View> findViewWithTag(View& root, int tag, Search search = Search::All);
std::vector<std::shared_ptr<View>> findViewsWithTag(View& root, int tag, Search search = Search::All);

template <class T>
std::vector<std::shared_ptr<T>> findViewsOfType(View& root, Search search = Search::All)
{
    std::vector<std::shared_ptr<T>> found;
    auto visit = [&](auto& self, const std::shared_ptr<View>& view) -> void {
        if (search != Search::All && (view->isHidden() || view->alpha() < 0.01))
            return;
        if (auto typed = std::dynamic_pointer_cast<T>(view); typed && (search != Search::Reachable || isWithinReach(*view)))
            found.push_back(typed);
        for (auto& child : view->subviews())
            self(self, child);
    };
    visit(visit, root.shared_from_this());
    return found;
}

} // namespace finger
} // namespace platform
