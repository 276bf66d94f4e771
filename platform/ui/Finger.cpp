#include "platform/ui/Finger.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Control.h"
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
    return tap(input).get() == &input && input.isFirstResponder();
}

// The number pads carry only their keys: digits (and the point); every other keyboard is full.
bool hasKey(KeyboardType keyboard, std::string_view character)
{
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
    auto keep = input->shared_from_this();
    const auto characters = composed::split(text);
    if constexpr (std::is_same_v<Input, TextField>) {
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
    auto keep = input->shared_from_this();
    input->insertText(text);
    return true;
}

bool isShown(const View& view)
{
    return !view.isHidden() && view.alpha() >= 0.01;
}

void collectWithText(const std::shared_ptr<View>& view, const std::string& text, Search search,
                     std::vector<std::shared_ptr<View>>& found, bool firstOnly)
{
    if (search == Search::VisibleOnly && !isShown(*view))
        return;
    if (firstOnly && !found.empty())
        return;
    if (textOf(*view) == text)
        found.push_back(view);
    for (auto& child : view->subviews())
        collectWithText(child, text, search, found, firstOnly);
}

using namespace touchrouting;
using State = GestureRecognizer::State;

// The finger moves one step per frame.
constexpr double stepSeconds = 1.0 / 60;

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
    auto candidates = contenders(landing->hit, landing->inWindow, touches, [&](GestureRecognizer& r) {
        auto* typed = dynamic_cast<R*>(&r);
        return typed && accepts(*typed);
    });
    for (auto& r : candidates) {
        auto& typed = static_cast<R&>(*r);
        begin(typed);
        move(typed, steps.front(), landing->inWindow);
    }
    auto started = resolve(candidates);
    for (auto& r : started)
        r->enterState(State::Began);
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
    constexpr double travel = 100;
    switch (direction) {
    case SwipeDirectionLeft: return {-travel, 0};
    case SwipeDirectionRight: return {travel, 0};
    case SwipeDirectionUp: return {0, -travel};
    case SwipeDirectionDown: return {0, travel};
    }
    return {};
}

template <class Sheet>
bool tapButtonOf(const std::vector<std::shared_ptr<Sheet>>& shown, int index)
{
    if (shown.empty())
        return false;
    auto button = shown.back()->buttonAtIndex(index);
    return button && tap(*button) == button;
}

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
    if (auto input = textInputFor(hit))
        return tapTextInput(input, hit, inWindow);
    auto control = controlAtOrAbove(hit);
    if (control && !recognizersBefore(hit, *control)) {
        touchControl(*control, inWindow);
        return control;
    }
    // The gesture recognisers on the way up, innermost first, then the control or a tap target.
    auto taker = tapWithoutControl(hit, inWindow, {}, control);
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
        tapAt(*landing->root, landing->inRoot);
        return tapAt(*landing->root, landing->inRoot);
    }
    auto takesDouble = [](GestureRecognizer& r) {
        auto* tapRecognizer = dynamic_cast<TapGestureRecognizer*>(&r);
        return tapRecognizer && tapRecognizer->takesTaps(2, 1);
    };
    auto doubles = contenders(hit, landing->inWindow, 1, takesDouble);
    // The first tap, to recognisers of single taps that need not wait for a double-tap one.
    auto first = tapWithoutControl(hit, landing->inWindow, doubles, control);
    auto started = resolve(doubles);
    for (auto& r : started)
        r->enterState(State::Ended);
    if (!started.empty())
        return started.front()->view();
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
    for (auto& r : pans) {
        auto& panRecognizer = static_cast<PanGestureRecognizer&>(*r);
        panRecognizer.beginPan();
        panRecognizer.movePan({stroke.x / 100, stroke.y / 100}, stepSeconds);
    }
    auto swipes = contenders(landing->hit, landing->inWindow, 1, [direction](GestureRecognizer& r) {
        auto* swipeRecognizer = dynamic_cast<SwipeGestureRecognizer*>(&r);
        return swipeRecognizer && swipeRecognizer->takesSwipe(direction, 1);
    });
    auto started = resolve(swipes, pans);
    for (auto& r : started)
        r->enterState(State::Ended);
    if (!started.empty())
        return true;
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
    const Point local = control ? control->convertPointFromView(landing->inWindow, nullptr) : Point{};
    if (control)
        control->touchBegan(local);
    auto started = resolve(contenders(hit, landing->inWindow, 1, [seconds](GestureRecognizer& r) {
        auto* press = dynamic_cast<LongPressGestureRecognizer*>(&r);
        return press && press->takesPress(seconds, 1);
    }));
    std::stable_sort(started.begin(), started.end(), [](auto& a, auto& b) {
        return static_cast<LongPressGestureRecognizer&>(*a).minimumPressDuration() <
               static_cast<LongPressGestureRecognizer&>(*b).minimumPressDuration();
    });
    auto& loop = RunLoop::main();
    const bool manual = loop.usesManualClock();
    double elapsed = 0;
    for (auto& r : started) {
        const double due = static_cast<LongPressGestureRecognizer&>(*r).minimumPressDuration();
        if (manual && due > elapsed) {
            loop.advance(due - elapsed);
            elapsed = due;
        }
        r->enterState(State::Began);
    }
    if (manual && seconds > elapsed)
        loop.advance(seconds - elapsed);
    for (auto& r : started)
        r->enterState(State::Ended);
    const bool cancelled = cancelsTouches(started);
    if (control) {
        if (cancelled)
            control->touchCancelled();
        else
            control->touchEnded(local);
    } else if (!cancelled) {
        offerToTapTarget(hit, landing->inWindow);
    }
    return !started.empty();
}

namespace {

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

bool cancelledPan(View& view, const std::vector<Point>& translations, std::optional<Point> at)
{
    return performPan(view, translations, at, 1, State::Cancelled);
}

std::shared_ptr<Control> track(View& view, Point from, const std::vector<Point>& moves,
                               const std::function<void()>& beforeEachMove)
{
    auto landing = land(view, from);
    if (!landing)
        return nullptr;
    auto control = controlAtOrAbove(landing->hit);
    if (!control)
        return nullptr;
    auto local = [&](Point inView) { return control->convertPointFromView(view.convertPointToView(inView, nullptr), nullptr); };
    control->touchBegan(local(from));
    for (const Point& p : moves) {
        if (beforeEachMove)
            beforeEachMove();
        control->touchMoved(local(p));
    }
    control->touchEnded(local(moves.empty() ? from : moves.back()));
    return control;
}

bool pinch(View& view, const std::vector<double>& scales)
{
    return performContinuous<PinchGestureRecognizer>(
        view, std::nullopt, 2, scales, [](PinchGestureRecognizer&) { return true; },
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

bool drag(ScrollView& scrollView, Point delta)
{
    if (scrollView.isHidden() || !scrollView.dragBegan())
        return false;
    auto keep = scrollView.weak_from_this().lock();
    const Point start = scrollView.contentOffset();
    const double distance = std::max(std::fabs(delta.x), std::fabs(delta.y));
    const int steps = std::clamp(int(std::ceil(distance / 50)), 1, 10);
    for (int i = 1; i <= steps; ++i) {
        const double part = double(i) / steps;
        scrollView.dragMoved({start.x + delta.x * part, start.y + delta.y * part});
    }
    auto sign = [](double v) { return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0; };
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
    if (!hasKey(field.keyboardType(), "\n") || !field.isFirstResponder())
        return false;
    field.insertText("\n");
    return true;
}

bool deleteBackward(TextField& field, int count)
{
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

std::string textOf(const View& view)
{
    if (auto* label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto* textView = dynamic_cast<const TextView*>(&view))
        return textView->text();
    return {};
}

std::shared_ptr<View> findViewWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collectWithText(root.shared_from_this(), text, search, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<std::shared_ptr<View>> findViewsWithText(View& root, const std::string& text, Search search)
{
    std::vector<std::shared_ptr<View>> found;
    collectWithText(root.shared_from_this(), text, search, found, false);
    return found;
}

std::shared_ptr<View> findViewWithTag(View& root, int tag)
{
    return root.viewWithTag(tag);
}

} // namespace platform::finger
