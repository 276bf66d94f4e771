/*
 * Plays a person's finger and keyboard on a view tree: taps, holds, strokes, drags, pinches and
 * typing. A touch is turned into the root's coordinates and hit-tested there, so whatever lies in
 * front receives it, and is then routed to a text input, a control or gesture recognisers. Pans,
 * pinches and rotations share performContinuous, while scroll views and picker wheels are driven
 * through their own drag, zoom and turn calls. Typing goes to the first responder, which the type
 * and paste calls first set with a tap. The searches use the same hit-testing to judge what is
 * within reach.
 */
#include "platform/ui/Finger.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PinchGestureRecognizer.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TapTarget.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TouchRouting.h"
#include "platform/ui/ViewPainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

namespace platform::finger {

namespace {

View& rootOf(View& view)
{
    View* root = &view;
    while (auto parent = root->superview())
        root = parent.get();
    return *root;
}

// A finger puts the keyboard on an input by tapping it: through hit-testing, so a covered,
// hidden or clipped input is not reached. True when the input took the tap and is editing.
template <class Input>
bool tapToFocus(Input& input)
{
    // Both halves are needed: the tap may land on a view in front, and an input that did take the
    // tap may still not have become first responder.
    return tap(input).get() == &input && input.isFirstResponder();
}

// The number pads carry only their keys: digits (and the point); every other keyboard is full.
bool hasKey(KeyboardType keyboard, std::string_view character)
{
    // A line break is one character but no digit, so the two number pads have no return key;
    // pressReturn relies on this.
    const bool digit = character.size() == 1 && character[0] >= '0' && character[0] <= '9';
    switch (keyboard) {
    case KeyboardType::NumberPad: return digit;
    case KeyboardType::DecimalPad: return digit || character == ".";
    default: return true;
    }
}

// One composed character at a time, as the keys are pressed; a text field's keyboard must have
// every key, or nothing is typed.
template <class Input>
bool typeInto(Input* input, const std::string& text)
{
    if (!input)
        return false;
    // Inserting text can run the app's own callbacks, which may drop the last other reference to
    // the input; this one keeps it alive until the loop is done.
    auto keep = input->shared_from_this();
    const auto characters = composed::split(text);
    if constexpr (std::is_same_v<Input, TextField>) {
        // The whole text is checked before the first key is pressed, so "12a" on a number pad
        // leaves the field untouched instead of typing "12". Text views skip this check.
        for (auto character : characters) {
            if (!hasKey(input->keyboardType(), character))
                return false;
        }
    }
    for (auto character : characters)
        input->insertText(std::string(character));
    return true;
}

// The whole text at once, as a paste.
template <class Input>
bool pasteInto(Input* input, const std::string& text)
{
    if (!input)
        return false;
    // The keyboard type is not consulted here, so letters can be pasted into a field whose pad has
    // digits only.
    auto keep = input->shared_from_this();
    input->insertText(text);
    return true;
}

bool isShown(const View& view)
{
    // Reads the view's own flags and not those of its ancestors; callers walk the tree to take
    // these into account.
    return !view.isHidden() && view.alpha() >= 0.01;
}

void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& matches, Search search,
             std::vector<std::shared_ptr<View>>& found, bool firstOnly)
{
    // Returning here drops the whole subtree, since children of a hidden view are not seen either.
    // Only a search for all views goes into hidden branches.
    if (search != Search::All && !isShown(*view))
        return;
    if (firstOnly && !found.empty())
        return;
    // The match comes first because the reach test hit-tests from the root and costs far more. A
    // match out of reach is skipped, but its children are still searched. A parent is found before
    // its children, and earlier siblings before later ones.
    if (matches(*view) && (search != Search::Reachable || isWithinReach(*view)))
        found.push_back(view);
    for (auto& child : view->subviews())
        collect(child, matches, search, found, firstOnly);
}

// The front view showing something at the point, in the view's bounds coordinates.
std::shared_ptr<View> seenIn(View& view, Point point)
{
    // The layer's opacity is checked besides the view's alpha, as either can make the whole branch
    // invisible.
    if (!isShown(view) || view.layer().opacity <= 0)
        return nullptr;
    // A point outside the bounds ends the search only when the view clips; otherwise a child may
    // stick out of its parent and still be seen there.
    const bool inside = view.pointInside(point);
    if (!inside && view.clipsToBounds())
        return nullptr;
    const auto& children = view.subviews();
    // Later subviews are drawn in front, so the search runs backwards and the first child showing
    // something wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (auto seen = seenIn(**it, (*it)->convertPointFromView(point, &view)))
            return seen;
    }
    // The view itself comes last, behind its children, and counts only where it paints something:
    // a bare container lets the search go on to what lies behind it.
    return inside && ViewPainter::showsAt(view, point) ? view.shared_from_this() : nullptr;
}

bool isAtOrInside(const std::shared_ptr<View>& inner, const View& outer)
{
    return inner && inner->isDescendantOfView(outer);
}

using namespace touchrouting;
using State = GestureRecognizer::State;

// The finger moves one step per frame.
constexpr double stepSeconds = 1.0 / 60;

// One touch in the two coordinate systems its users need: the root's for hit-testing, the window's
// for recognisers and controls. The hit view is never null in a landing that land returns.
struct Landing {
    View* root;
    Point inRoot;
    Point inWindow;
    std::shared_ptr<View> hit;
};

// Where a finger put down on the view (at its centre, or at a point of its own) lands.
std::optional<Landing> land(View& view, std::optional<Point> at)
{
    const Rect b = view.bounds();
    const Point local = at ? *at : Point{b.midX(), b.midY()};
    View& root = rootOf(view);
    const Point inRoot = root.convertPointFromView(view.convertPointToView(local, nullptr), nullptr);
    // The hit view need not be the view asked for: a view covering the point gets the touch
    // instead. Callers that need the view itself must compare.
    auto hit = root.hitTest(inRoot);
    if (!hit)
        return std::nullopt;
    return Landing{&root, inRoot, root.convertPointToView(inRoot, nullptr), hit};
}

// Runs a continuous gesture on the recognisers of type R: each is primed with the first step so
// that should-begin can read it, those that may begin go Began, Changed for each further step,
// then Ended.
template <class R, class Accepts, class Begin, class Move, class Step>
bool performContinuous(View& view, std::optional<Point> at, int touches, const std::vector<Step>& steps, Accepts accepts,
                       Begin begin, Move move, State end = State::Ended)
{
    if (steps.empty())
        return false;
    auto landing = land(view, at);
    if (!landing)
        return false;
    // The dynamic_cast in this filter is what the static_casts below rest on; candidates of
    // another type would break them.
    auto candidates = contenders(landing->hit, landing->inWindow, touches, [&](GestureRecognizer& r) {
        auto* typed = dynamic_cast<R*>(&r);
        return typed && accepts(*typed);
    });
    for (auto& r : candidates) {
        auto& typed = static_cast<R&>(*r);
        begin(typed);
        move(typed, steps.front(), landing->inWindow);
    }
    // Resolving comes after the priming loop, because the decision who may begin can depend on the
    // movement already recorded.
    auto started = resolve(candidates);
    for (auto& r : started)
        r->enterState(State::Began);
    // Starts at 1 because the priming already applied the first step. Three steps thus give Began,
    // Changed, Changed and the end state; a single step gives Began and the end state with no
    // Changed between.
    for (size_t i = 1; i < steps.size(); ++i) {
        for (auto& r : started) {
            move(static_cast<R&>(*r), steps[i], landing->inWindow);
            r->enterState(State::Changed);
        }
    }
    for (auto& r : started)
        r->enterState(end);
    return !started.empty();
}

// The travel of a quick stroke in a direction.
Point strokeOf(SwipeDirection direction)
{
    // Points are in a system whose y grows downwards, so a stroke up has a negative y.
    constexpr double travel = 100;
    switch (direction) {
    case SwipeDirectionLeft: return {-travel, 0};
    case SwipeDirectionRight: return {travel, 0};
    case SwipeDirectionUp: return {0, -travel};
    case SwipeDirectionDown: return {0, travel};
    }
    return {};
}

// Works on the last sheet or alert of the list. The button is really tapped, so the result is
// false when something in front takes the touch, as well as when the index has no button.
template <class Sheet>
bool tapButtonOf(const std::vector<std::shared_ptr<Sheet>>& shown, int index)
{
    if (shown.empty())
        return false;
    auto button = shown.back()->buttonAtIndex(index);
    return button && tap(*button) == button;
}

// With duplicate titles the first button wins; -1 stands for no such title or nothing shown.
template <class Sheet>
int indexOfTitle(const std::vector<std::shared_ptr<Sheet>>& shown, const std::string& title)
{
    if (shown.empty())
        return -1;
    for (int i = 0; i < shown.back()->numberOfButtons(); ++i) {
        if (shown.back()->buttonTitleAtIndex(i) == title)
            return i;
    }
    return -1;
}

} // namespace

// Taps the middle of the view, starting from the root, so the returned view may be another one
// that covers it. Comparing the result with the view tells whether the tap arrived.
std::shared_ptr<View> tap(View& view)
{
    const Rect b = view.bounds();
    View& root = rootOf(view);
    // Into the root's own bounds coordinates, where hit-testing starts.
    const Point inRoot = root.convertPointFromView(view.convertPointToView({b.midX(), b.midY()}, nullptr), nullptr);
    return tapAt(root, inRoot);
}

std::shared_ptr<View> tapAt(View& root, Point point)
{
    auto hit = root.hitTest(point);
    if (!hit)
        return nullptr;
    const Point inWindow = root.convertPointToView(point, nullptr);
    // Text inputs come before controls, so a tap on one goes through its own handling and not
    // through plain control touches.
    if (auto input = textInputFor(hit))
        return tapTextInput(input, hit, inWindow);
    auto control = controlAtOrAbove(hit);
    // A control gets the touch directly only if no recogniser between the hit view and it has a
    // prior claim; otherwise it is passed on as the last resort of the recogniser route.
    if (control && !recognizersBefore(hit, *control)) {
        touchControl(*control, inWindow);
        return control;
    }
    // The gesture recognisers on the way up, innermost first, then the control or a tap target.
    auto taker = tapWithoutControl(hit, inWindow, {}, control);
    // When nothing takes the tap the hit view is returned, so a non-null result shows where the
    // finger landed and not that something reacted.
    return taker ? taker : hit;
}

std::shared_ptr<View> doubleTap(View& view)
{
    auto landing = land(view, std::nullopt);
    if (!landing)
        return nullptr;
    auto hit = landing->hit;
    auto control = controlAtOrAbove(hit);
    if (control && !recognizersBefore(hit, *control)) {
        // On a control a double tap is just two single ones. The second hit-tests afresh, so if
        // the first tap changed the screen it goes to whatever is there by then.
        tapAt(*landing->root, landing->inRoot);
        return tapAt(*landing->root, landing->inRoot);
    }
    auto takesDouble = [](GestureRecognizer& r) {
        auto* tapRecognizer = dynamic_cast<TapGestureRecognizer*>(&r);
        return tapRecognizer && tapRecognizer->takesTaps(2, 1);
    };
    // Collected before the first tap is delivered, as that tap needs the list to know which
    // single-tap recognisers must hold back.
    auto doubles = contenders(hit, landing->inWindow, 1, takesDouble);
    // The first tap, to recognisers of single taps that need not wait for a double-tap one.
    auto first = tapWithoutControl(hit, landing->inWindow, doubles, control);
    auto started = resolve(doubles);
    for (auto& r : started)
        r->enterState(State::Ended);
    if (!started.empty())
        return started.front()->view();
    // No double tap was recognised, so the second touch counts as another single tap, this time
    // with no double-tap recogniser to wait for. The result prefers the taker of the second tap,
    // then of the first, then the hit view.
    auto second = tapWithoutControl(hit, landing->inWindow, {}, control);
    return second ? second : first ? first : hit;
}

bool swipe(View& view, SwipeDirection direction, std::optional<Point> at)
{
    auto landing = land(view, at);
    if (!landing)
        return false;
    const Point stroke = strokeOf(direction);
    // The pans under the finger see the stroke too; a swipe that waits for one of them loses to it.
    auto pans = contenders(landing->hit, landing->inWindow, 1, [](GestureRecognizer& r) {
        auto* panRecognizer = dynamic_cast<PanGestureRecognizer*>(&r);
        return panRecognizer && panRecognizer->takesPan(1);
    });
    // The pans are primed with a hundredth of the stroke, (-1, 0) for a swipe left, so that their
    // should-begin has a direction to read. They are not started here.
    for (auto& r : pans) {
        auto& panRecognizer = static_cast<PanGestureRecognizer&>(*r);
        panRecognizer.beginPan();
        panRecognizer.movePan({stroke.x / 100, stroke.y / 100}, stepSeconds);
    }
    auto swipes = contenders(landing->hit, landing->inWindow, 1, [direction](GestureRecognizer& r) {
        auto* swipeRecognizer = dynamic_cast<SwipeGestureRecognizer*>(&r);
        return swipeRecognizer && swipeRecognizer->takesSwipe(direction, 1);
    });
    // The pans are passed along as rivals, which lets a swipe that requires one of them to fail be
    // held back.
    auto started = resolve(swipes, pans);
    for (auto& r : started)
        r->enterState(State::Ended);
    if (!started.empty())
        return true;
    // No swipe started. The stroke is replayed as a pan only if some swipe was waiting for one of
    // the pans found above; otherwise the result is false and no pan begins.
    const bool waitedForPan = std::any_of(swipes.begin(), swipes.end(), [&](auto& s) {
        auto requirements = s->failureRequirements();
        return std::any_of(requirements.begin(), requirements.end(), [&](auto& other) {
            return std::find(pans.begin(), pans.end(), other) != pans.end();
        });
    });
    if (!waitedForPan)
        return false;
    // The pan starts with the first point of travel, as a finger's pan does.
    return pan(view, {{stroke.x / 100, stroke.y / 100}, {stroke.x / 2, stroke.y / 2}, stroke}, at);
}

bool longPress(View& view, double seconds, std::optional<Point> at)
{
    auto landing = land(view, at);
    if (!landing)
        return false;
    auto hit = landing->hit;
    auto control = controlAtOrAbove(hit);
    // Worked out once, before anything reacts to the touch, and used for both the press and the
    // release, as the finger does not move during the hold.
    const Point local = control ? control->convertPointFromView(landing->inWindow, nullptr) : Point{};
    if (control)
        control->touchBegan(local);
    auto started = resolve(contenders(hit, landing->inWindow, 1, [seconds](GestureRecognizer& r) {
        auto* press = dynamic_cast<LongPressGestureRecognizer*>(&r);
        return press && press->takesPress(seconds, 1);
    }));
    // Shortest duration first, so the clock below only ever has to go forwards; recognisers with
    // equal durations keep their order.
    std::stable_sort(started.begin(), started.end(), [](auto& a, auto& b) {
        return static_cast<LongPressGestureRecognizer&>(*a).minimumPressDuration() <
               static_cast<LongPressGestureRecognizer&>(*b).minimumPressDuration();
    });
    auto& loop = RunLoop::main();
    const bool manual = loop.usesManualClock();
    double elapsed = 0;
    for (auto& r : started) {
        const double due = static_cast<LongPressGestureRecognizer&>(*r).minimumPressDuration();
        // Only a manual clock can be moved. Recognisers of 0.5 and 1 second held for 2 seconds
        // begin after advances of 0.5 and 0.5, and the last second follows below. On a real clock
        // no time passes and the states simply follow each other.
        if (manual && due > elapsed) {
            loop.advance(due - elapsed);
            elapsed = due;
        }
        r->enterState(State::Began);
    }
    // The rest of the hold passes before any recogniser ends, so work the loop does in that time
    // still sees the finger down.
    if (manual && seconds > elapsed)
        loop.advance(seconds - elapsed);
    for (auto& r : started)
        r->enterState(State::Ended);
    // A recogniser that started may take the touch away from the views. The control then gets a
    // cancel instead of a release, and without a control the tap target is not offered the touch.
    const bool cancelled = cancelsTouches(started);
    if (control) {
        if (cancelled)
            control->touchCancelled();
        else
            control->touchEnded(local);
    } else if (!cancelled) {
        offerToTapTarget(hit, landing->inWindow);
    }
    // Tells of recognisers only: a control that got its press and release does not make the result
    // true.
    return !started.empty();
}

namespace {

// Translations count from where the finger went down, not from the previous step: a steady move
// right is (10, 0), (20, 0), (30, 0). The recogniser's location is the landing point plus the
// translation, in window coordinates.
bool performPan(View& view, const std::vector<Point>& translations, std::optional<Point> at, int touches, State end)
{
    return performContinuous<PanGestureRecognizer>(
        view, at, touches, translations, [touches](PanGestureRecognizer& r) { return r.takesPan(touches); },
        [](PanGestureRecognizer& r) { r.beginPan(); },
        [](PanGestureRecognizer& r, Point translation, Point start) {
            r.movePan(translation, stepSeconds);
            r.setLocation({start.x + translation.x, start.y + translation.y});
        },
        end);
}

} // namespace

bool pan(View& view, const std::vector<Point>& translations, std::optional<Point> at, int touches)
{
    return performPan(view, translations, at, touches, State::Ended);
}

// The recognisers go through the same steps as in pan but finish Cancelled, as when the system
// takes the touch away.
bool cancelledPan(View& view, const std::vector<Point>& translations, std::optional<Point> at)
{
    return performPan(view, translations, at, 1, State::Cancelled);
}

// The points are in the given view's coordinates, while the control that is hit may lie elsewhere
// in the tree. Recognisers are not asked: the control gets the whole sequence directly.
std::shared_ptr<Control> track(View& view, Point from, const std::vector<Point>& moves,
                               const std::function<void()>& beforeEachMove)
{
    auto landing = land(view, from);
    if (!landing)
        return nullptr;
    auto control = controlAtOrAbove(landing->hit);
    if (!control)
        return nullptr;
    // Converted anew at each call and not once up front, so a control or view moved by
    // beforeEachMove or by an earlier step still gets the point in its present coordinates.
    auto local = [&](Point inView) { return control->convertPointFromView(view.convertPointToView(inView, nullptr), nullptr); };
    control->touchBegan(local(from));
    for (const Point& p : moves) {
        if (beforeEachMove)
            beforeEachMove();
        control->touchMoved(local(p));
    }
    // Without moves the finger lifts where it went down, which makes the sequence a plain touch.
    control->touchEnded(local(moves.empty() ? from : moves.back()));
    return control;
}

bool pinch(View& view, const std::vector<double>& scales, std::optional<Point> at)
{
    return performContinuous<PinchGestureRecognizer>(
        view, at, 2, scales, [](PinchGestureRecognizer&) { return true; },
        [](PinchGestureRecognizer& r) { r.beginPinch(); },
        [](PinchGestureRecognizer& r, double scale, Point) { r.movePinch(scale, stepSeconds); });
}

bool rotate(View& view, const std::vector<double>& angles)
{
    return performContinuous<RotationGestureRecognizer>(
        view, std::nullopt, 2, angles, [](RotationGestureRecognizer&) { return true; },
        [](RotationGestureRecognizer& r) { r.beginRotation(); },
        [](RotationGestureRecognizer& r, double angle, Point) { r.moveRotation(angle, stepSeconds); });
}

// The delta is the change of the content offset, the opposite of the finger's travel: a finger
// going up by 50 is a delta of +50. Callers that start from finger points, such as dragAt, negate
// theirs.
bool drag(ScrollView& scrollView, Point delta)
{
    if (scrollView.isHidden() || !scrollView.dragBegan())
        return false;
    // Scroll callbacks may release the view during the drag. Locking the weak pointer gives null
    // instead of throwing when no shared pointer owns the view.
    auto keep = scrollView.weak_from_this().lock();
    const Point start = scrollView.contentOffset();
    const double distance = std::max(std::fabs(delta.x), std::fabs(delta.y));
    // About one step per 50 points of the longer axis, between 1 and 10: 120 points give 3 steps,
    // 900 give 10, and no distance still gives one.
    const int steps = std::clamp(int(std::ceil(distance / 50)), 1, 10);
    for (int i = 1; i <= steps; ++i) {
        const double part = double(i) / steps;
        // Each step is measured from the starting offset, so whatever the view does with one step
        // does not add up in the next.
        scrollView.dragMoved({start.x + delta.x * part, start.y + delta.y * part});
    }
    auto sign = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
    // Only the direction of the release is handed over, as -1, 0 or 1 on each axis, without a
    // speed.
    scrollView.dragEnded({sign(delta.x), sign(delta.y)});
    return true;
}

bool scroll(ScrollView& scrollView, Point toOffset)
{
    const Point from = scrollView.contentOffset();
    return drag(scrollView, {toOffset.x - from.x, toOffset.y - from.y});
}

bool spin(PickerView& picker, int row, int component)
{
    if (picker.isHidden())
        return false;
    return picker.turnTo(row, component);
}

bool turnWheel(View& picker, double upward, std::optional<Point> at)
{
    auto landing = land(picker, at);
    // A landing outside the picker means something covers it at that point, so its wheels must not
    // turn.
    if (!landing || !landing->hit->isDescendantOfView(picker))
        return false;
    const Point local = picker.convertPointFromView(landing->inWindow, nullptr);
    if (auto* wheels = dynamic_cast<PickerView*>(&picker)) {
        const int component = wheels->componentAtPoint(local);
        // Rounds to the nearest whole row, so a travel of less than half a row leaves the
        // selection where it is.
        const int rows = static_cast<int>(std::lround(upward / PickerView::kRowHeight));
        return component >= 0 && wheels->turnTo(wheels->selectedRowInComponent(component) + rows, component);
    }
    auto* dates = dynamic_cast<DatePicker*>(&picker);
    // Checked up front because track returns the control it touched whatever came of the touch,
    // which would read as success here.
    if (!dates || !dates->isEnabled() || !dates->isUserInteractionEnabled())
        return false;
    // The finger goes up a row at a time, and the wheel rests where it lifts.
    const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(upward) / DatePicker::kRowHeight)));
    std::vector<Point> moves;
    // Points run evenly from the start to the full travel. With rows of 32, an upward travel of 80
    // gives 3 moves ending at y - 80; a travel of 0 still gives one move, to the starting point.
    for (int i = 1; i <= steps; ++i)
        moves.push_back({local.x, local.y - upward * i / steps});
    return track(picker, local, moves) != nullptr;
}

namespace {

bool takesPans(const View& view)
{
    const auto recognizers = view.gestureRecognizers();
    return std::any_of(recognizers.begin(), recognizers.end(), [](auto& r) {
        auto* panRecognizer = dynamic_cast<PanGestureRecognizer*>(r.get());
        return panRecognizer && panRecognizer->isEnabled() && panRecognizer->takesPan(1);
    });
}

bool takesPinches(const View& view)
{
    const auto recognizers = view.gestureRecognizers();
    return std::any_of(recognizers.begin(), recognizers.end(), [](auto& r) {
        return r->isEnabled() && dynamic_cast<PinchGestureRecognizer*>(r.get());
    });
}

// Whether a drag along one axis moves the scroll view: it has more content than room there, or
// bounces there whatever its content.
bool scrollsAlong(const ScrollView& scrollView, bool sideways)
{
    if (!scrollView.isScrollEnabled() || !scrollView.isUserInteractionEnabled())
        return false;
    const Size content = scrollView.contentSize();
    const Size shown = scrollView.bounds().size;
    const EdgeInsets inset = scrollView.contentInset();
    // The comparison is strict: content that with its insets exactly fills the bounds does not
    // scroll unless the view bounces regardless.
    return sideways ? content.width + inset.left + inset.right > shown.width || scrollView.alwaysBounceHorizontal()
                    : content.height + inset.top + inset.bottom > shown.height || scrollView.alwaysBounceVertical();
}

} // namespace

// Walks from the hit view outwards, and the first thing that can use the drag gets it: a picker
// wheel, the pan recognisers, or a scroll view that moves along the main axis. An inner view thus
// wins over the ones around it.
bool dragAt(View& root, Point from, Point to, double seconds)
{
    auto hit = root.hitTest(from);
    if (!hit)
        return false;
    const Point delta{to.x - from.x, to.y - from.y};
    // An exact diagonal counts as vertical.
    const bool sideways = std::fabs(delta.x) > std::fabs(delta.y);
    std::shared_ptr<ScrollView> fallback;
    bool pansTried = false;
    for (auto v = hit; v; v = v->superview()) {
        // A picker settles the matter even when its wheel refuses to turn; the drag does not go on
        // to a scroll view around it.
        if (dynamic_cast<PickerView*>(v.get()) || dynamic_cast<DatePicker*>(v.get()))
            return turnWheel(*v, from.y - to.y, v->convertPointFromView(root.convertPointToView(from, nullptr), nullptr));
        if (!pansTried && takesPans(*v)) {
            // Every pan recogniser from the hit view up has its say at once.
            pansTried = true;
            // One step per frame of 1/60 second, so half a second gives 30. At least 2, so that a
            // pan that begins also gets a Changed.
            const int steps = std::max(2, static_cast<int>(std::lround(seconds * 60)));
            std::vector<Point> translations;
            for (int i = 1; i <= steps; ++i)
                translations.push_back({delta.x * i / steps, delta.y * i / steps});
            // Called on the root from the same point, so one call already offers the stroke to the
            // recognisers further up. If none begins, the walk goes on, starting with this view's
            // own scrolling.
            if (pan(root, translations, from))
                return true;
        }
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(v)) {
            if (scrollsAlong(*scrollView, sideways))
                return drag(*scrollView, {-delta.x, -delta.y});
            // Remembers the innermost scroll view with scrolling enabled, in case no view scrolls
            // along the axis.
            if (!fallback && scrollView->isScrollEnabled())
                fallback = scrollView;
        }
    }
    // Nothing scrolls that way: the nearest scroll view still follows the finger, and bounces.
    return fallback && drag(*fallback, {-delta.x, -delta.y});
}

// Pinch recognisers are tried once, at the first view that has one, and before that view's own
// zooming. After that each scroll view on the way up may zoom, until one accepts.
bool pinchAt(View& root, Point at, double scale)
{
    auto hit = root.hitTest(at);
    if (!hit)
        return false;
    bool pinchesTried = false;
    for (auto v = hit; v; v = v->superview()) {
        if (!pinchesTried && takesPinches(*v)) {
            pinchesTried = true;
            std::vector<double> scales;
            // Four even steps from 1: a scale of 2 gives 1.25, 1.5, 1.75 and 2.
            for (int i = 1; i <= 4; ++i)
                scales.push_back(1 + (scale - 1) * i / 4);
            if (pinch(root, scales, at))
                return true;
        }
        auto scrollView = std::dynamic_pointer_cast<ScrollView>(v);
        // The fingers' scale counts from the zoom the view already had.
        if (scrollView && zoom(*scrollView, scrollView->zoomScale() * scale))
            return true;
    }
    return false;
}

// The scale is the final zoom and not a factor: from 1 to 3 the view passes 1.5, 2, 2.5 and 3. It
// is false when the view is hidden or refuses to begin, which pinchAt uses to go on to the next
// view.
bool zoom(ScrollView& scrollView, double scale)
{
    if (scrollView.isHidden() || !scrollView.zoomBegan())
        return false;
    auto keep = scrollView.weak_from_this().lock();
    const double from = scrollView.zoomScale();
    constexpr int steps = 4;
    for (int i = 1; i <= steps; ++i)
        scrollView.zoomMoved(from + (scale - from) * i / steps);
    scrollView.zoomEnded();
    return true;
}

bool swipeToDelete(TableView& tableView, const IndexPath& indexPath)
{
    return tableView.swipeToDeleteRow(indexPath);
}

bool confirmDelete(TableView& tableView)
{
    // Needs a row whose confirmation is already showing. Each lookup may come back empty, and the
    // missing value is passed down to a false result.
    const auto indexPath = tableView.deleteConfirmationIndexPath();
    auto cell = indexPath ? tableView.cellForRowAtIndexPath(*indexPath) : nullptr;
    auto button = cell ? cell->deleteConfirmationButton() : nullptr;
    return button && tap(*button) == button;
}

bool tapAlertButton(const std::string& title)
{
    const int index = indexOfTitle(AlertView::visibleAlerts(), title);
    return index >= 0 && tapAlertButtonAtIndex(index);
}

bool tapAlertButtonAtIndex(int index)
{
    return tapButtonOf(AlertView::visibleAlerts(), index);
}

bool tapSheetButton(const std::string& title)
{
    const int index = indexOfTitle(ActionSheet::visibleSheets(), title);
    return index >= 0 && tapSheetButtonAtIndex(index);
}

bool tapSheetButtonAtIndex(int index)
{
    return tapButtonOf(ActionSheet::visibleSheets(), index);
}

// Text is typed only after the tap has made the field the first responder, so a covered or
// refusing field stays as it was.
bool type(TextField& field, const std::string& text)
{
    return tapToFocus(field) && typeInto(&field, text);
}

bool type(TextView& view, const std::string& text)
{
    return tapToFocus(view) && typeInto(&view, text);
}

bool typeOnKeyboard(const std::string& text)
{
    auto* responder = Responder::firstResponder();
    // At most one of the two casts succeeds, and typeInto answers false to null. With no input
    // editing nothing is typed.
    return typeInto(dynamic_cast<TextField*>(responder), text) || typeInto(dynamic_cast<TextView*>(responder), text);
}

bool pasteOnKeyboard(const std::string& text)
{
    auto* responder = Responder::firstResponder();
    return pasteInto(dynamic_cast<TextField*>(responder), text) || pasteInto(dynamic_cast<TextView*>(responder), text);
}

bool paste(TextField& field, const std::string& text)
{
    return tapToFocus(field) && pasteInto(&field, text);
}

bool paste(TextView& view, const std::string& text)
{
    return tapToFocus(view) && pasteInto(&view, text);
}

bool pressReturn(TextField& field)
{
    // Refuses on the number pads, which lack the key, and when the field is not being edited.
    if (!hasKey(field.keyboardType(), "\n") || !field.isFirstResponder())
        return false;
    field.insertText("\n");
    return true;
}

bool pressReturnKey()
{
    auto* responder = Responder::firstResponder();
    if (auto* field = dynamic_cast<TextField*>(responder)) {
        // A return key that enables itself automatically is dead while the text is empty. Only
        // this call checks it; pressReturn on a given field does not.
        if (field->enablesReturnKeyAutomatically() && field->text().empty())
            return false;
        return pressReturn(*field);
    }
    auto* view = dynamic_cast<TextView*>(responder);
    if (!view || !view->isFirstResponder() || (view->enablesReturnKeyAutomatically() && view->text().empty()))
        return false;
    auto keep = view->shared_from_this();
    view->insertText("\n");
    return true;
}

bool deleteBackward(TextField& field, int count)
{
    // Needs the field to be editing already and does not tap it. A count of 0 presses nothing and
    // still succeeds.
    if (!field.isFirstResponder())
        return false;
    for (int i = 0; i < count; ++i)
        field.deleteBackward();
    return true;
}

bool deleteBackward(TextView& view, int count)
{
    if (!view.isFirstResponder())
        return false;
    for (int i = 0; i < count; ++i)
        view.deleteBackward();
    return true;
}

namespace {

// Presses until the count is reached, or, held, until a press takes nothing more.
template <class Input>
bool pressDelete(Input& input, int count)
{
    // A count of 0 or less means the key is held down.
    if (count > 0)
        return deleteBackward(input, count);
    if (!input.isFirstResponder())
        return false;
    std::string before;
    // The text is compared around each press, so "ab" takes three presses, the last changing
    // nothing. An input that refuses to delete ends the loop after one press.
    do {
        before = input.text();
        input.deleteBackward();
    } while (input.text() != before);
    return true;
}

} // namespace

bool deleteOnKeyboard(int count)
{
    auto* responder = Responder::firstResponder();
    if (auto* field = dynamic_cast<TextField*>(responder))
        return pressDelete(*field, count);
    if (auto* view = dynamic_cast<TextView*>(responder))
        return pressDelete(*view, count);
    return false;
}

// Gives the text a person would read: an empty input answers with its placeholder, and a field
// with its displayed form, which may differ from its text. Searches by text therefore match
// placeholders too.
std::string textOf(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->shownText();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return textView->text().empty() ? textView->placeholderShown() : textView->text();
    return {};
}

std::shared_ptr<View> viewSeenAt(View& root, Point point)
{
    return seenIn(root, point);
}

// Judges the view by its centre alone: a view covered only at its edges is within reach, one
// covered at its middle is not.
bool isWithinReach(View& view)
{
    View& root = rootOf(view);
    const Rect b = view.bounds();
    const Point centre{b.midX(), b.midY()};
    // Hidden with what holds it, or clipped away by it: not there for the eye or the finger.
    for (const View* v = &view; v; v = v->superview().get()) {
        // The centre must lie inside each clipping ancestor, and none of them may be hidden; a
        // view scrolled out of its scroll view fails here.
        if (!isShown(*v) || (v->clipsToBounds() && !v->pointInside(v->convertPointFromView(centre, &view))))
            return false;
    }
    const Point point = root.convertPointFromView(view.convertPointToView(centre, nullptr), nullptr);
    auto hit = root.hitTest(point);
    if (!hit)
        return false;
    if (isAtOrInside(hit, view))
        return true;
    // The touch goes elsewhere (the view takes none): what the eye sees there decides. Seeing
    // the view or a part of it, or nothing in front of it (only what holds it), it is not
    // covered; anything else shown there covers it.
    auto seen = viewSeenAt(root, point);
    // With nothing seen, the root stands in, and the view is inside it, so the answer is true.
    // Seeing a container that holds the view gives true as well; a sibling or its content in front
    // gives false.
    return isAtOrInside(seen, view) || view.isDescendantOfView(seen ? *seen : root);
}

// Returns the first match in tree order, the root included, or null. The root must be owned by a
// shared pointer, as the search starts from shared_from_this.
std::shared_ptr<View> findViewWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collect(root.shared_from_this(), [&](const View& v) { return textOf(v) == text; }, search, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collect(root.shared_from_this(), [&](const View& v) { return textOf(v) == text; }, search, found, false);
    return found;
}

std::shared_ptr<View> findViewWithTag(View& root, int tag, Search search)
{
    // A search of all views needs no visibility test and is left to the view's own lookup; the
    // other kinds go through collect, which skips hidden branches.
    if (search == Search::All)
        return root.viewWithTag(tag);
    std::vector<std::shared_ptr<View>> found;
    collect(root.shared_from_this(), [tag](const View& v) { return v.tag() == tag; }, search, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> findViewsWithTag(View& root, int tag, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collect(root.shared_from_this(), [tag](const View& v) { return v.tag() == tag; }, search, found, false);
    return found;
}

} // namespace platform::finger
