/*
 * Follows one finger from begin() through move() to end() or cancel() and decides what it is
 * doing. A touch starts Resting, and its role then changes to a long press, a drag of some kind,
 * or Wandered when it moved but nothing took the drag. The role picks who hears of later moves and
 * of the lift, while a tracked control follows along until a gesture takes the touch from it.
 * Positions are kept in window coordinates and movement is measured from the start. A tap that may
 * become a double tap outlives its touch in one shared PendingTap, which the next tap or a timer
 * settles.
 */
#include "platform/ui/Touch.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TouchRouting.h"

#include <algorithm>
#include <cmath>

namespace platform {

using namespace touchrouting;

namespace {

using TouchState = GestureRecognizer::State;

// The speed at the lift is read over the last tenth of a second; a finger that rested longer
// than that before lifting lifts still.
constexpr double kVelocityWindow = 0.1;
// How far a second tap may land from the first.
constexpr double kDoubleTapReach = 30;

double now() { return RunLoop::main().uptime(); }

double length(Point p) { return std::hypot(p.x, p.y); }

// The first tap of a possible double tap: the single-tap recognisers that wait for the
// double-tap ones fire when no second tap follows in time.
struct PendingTap {
    // Weak, like the recognisers below, so that waiting for a second tap keeps no view alive.
    std::weak_ptr<View> hit;
    Point at;
    double time = 0;
    std::vector<std::weak_ptr<GestureRecognizer>> doubles;
    std::shared_ptr<Timer> timer;
};

PendingTap& pendingTap()
{
    // One record serves all touches, since the two taps of a double tap are separate Touch
    // objects.
    static PendingTap pending;
    return pending;
}

void forgetPendingTap()
{
    auto& pending = pendingTap();
    // The timer is stopped first, or it would fire later and act on whatever tap is pending by
    // then.
    if (pending.timer)
        pending.timer->invalidate();
    pending = PendingTap{};
}

bool takesLongPress(GestureRecognizer& r)
{
    auto* press = dynamic_cast<LongPressGestureRecognizer*>(&r);
    return press && press->numberOfTouchesRequired() == 1;
}

bool takesDoubleTap(GestureRecognizer& r)
{
    auto* tapRecognizer = dynamic_cast<TapGestureRecognizer*>(&r);
    return tapRecognizer && tapRecognizer->takesTaps(2, 1);
}

bool waitsForAny(GestureRecognizer& r, const Recognizers& others)
{
    // True when r must see at least one of the others fail before it may fire.
    for (auto& other : r.failureRequirements()) {
        if (std::find(others.begin(), others.end(), other) != others.end())
            return true;
    }
    return false;
}

bool scrollsAlong(const ScrollView& view, bool horizontal)
{
    if (!view.isScrollEnabled() || !view.isUserInteractionEnabled())
        return false;
    const Point low = view.minimumContentOffset();
    const Point high = view.maximumContentOffset();
    // An axis counts as scrolling when it has room to move, or when it bounces even without room.
    return horizontal ? high.x > low.x || view.alwaysBounceHorizontal() : high.y > low.y || view.alwaysBounceVertical();
}

// Past an end, the content follows the finger less and less, as on the device.
double rubberBand(double offset, double low, double high, double dimension)
{
    // Within the range the offset passes unchanged. With a range of 0 to 100 and a dimension of
    // 200, an offset of -100 is 100 over: 1 - 1 / (0.275 + 1) is about 0.216, times 200 gives 43,
    // so the content stands at about -43. However far the finger goes, the overshoot stays below
    // the dimension.
    if (offset >= low && offset <= high)
        return offset;
    const double limit = offset < low ? low : high;
    const double over = std::fabs(offset - limit);
    // At least 1, so an empty view does not divide by zero.
    const double d = std::max(1.0, dimension);
    const double banded = (1 - 1 / (over * 0.55 / d + 1)) * d;
    return offset < low ? limit - banded : limit + banded;
}

} // namespace

std::shared_ptr<Touch> Touch::begin(View& root, Point point)
{
    // The point comes in the root's coordinates. Where no view is hit there is no touch, and the
    // caller gets null.
    auto hit = root.hitTest(point);
    if (!hit)
        return nullptr;
    auto touch = std::shared_ptr<Touch>(new Touch());
    // Must be set before inWindow() is called below, which converts through it.
    touch->root_ = root.weak_from_this();
    touch->hit_ = hit;
    touch->start_ = touch->last_ = touch->inWindow(point);
    touch->startTime_ = now();
    touch->record(touch->start_);

    // A finger on a gliding list holds it where it is, and taps nothing.
    for (auto v = hit; v; v = v->superview()) {
        // The walk goes on to the top, so each gliding scroll view around the finger is stopped,
        // not just the nearest.
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(v); scrollView && scrollView->stopDecelerating())
            touch->stoppedGlide_ = true;
    }
    // Text input comes before controls: where one is found, control_ stays null and the lift goes
    // to the input.
    touch->input_ = textInputFor(hit);
    if (!touch->input_)
        touch->control_ = controlAtOrAbove(hit);
    // control_ is kept even when it is not tracked, because tap() hands it on to
    // tapWithoutControl().
    if (touch->control_ && !touch->stoppedGlide_ && !recognizersBefore(hit, *touch->control_)) {
        touch->controlTracking_ = true;
        touch->control_->touchBegan(touch->control_->convertPointFromView(touch->start_, nullptr));
    }

    // One timer serves all the long presses, set for the shortest: with minimums of 0.5 and 0.8 it
    // fires after 0.5. Below zero means that none was found.
    double due = -1;
    for (auto& r : contenders(hit, touch->start_, 1, takesLongPress)) {
        const double duration = static_cast<LongPressGestureRecognizer&>(*r).minimumPressDuration();
        due = due < 0 ? duration : std::min(due, duration);
    }
    if (due >= 0) {
        // The timer holds the touch weakly, so a touch let go early is not kept alive until the
        // press is due.
        std::weak_ptr<Touch> weakTouch = touch;
        touch->pressTimer_ = RunLoop::main().performAfterDelay(due, [weakTouch] {
            if (auto self = weakTouch.lock())
                self->pressIsDue();
        });
    }
    return touch;
}

Touch::~Touch() { stopPressTimer(); }

Point Touch::inWindow(Point point) const
{
    auto root = root_.lock();
    // With the root gone there is nothing to convert through, and the point is used as it came.
    return root ? root->convertPointToView(point, nullptr) : point;
}

Point Touch::translation() const { return {last_.x - start_.x, last_.y - start_.y}; }

void Touch::record(Point windowPoint)
{
    const double t = now();
    last_ = windowPoint;
    samples_.emplace_back(t, windowPoint);
    // Drops the oldest sample while the next one is itself outside the window, so the front is the
    // last sample at or before the window's start. At 0.16, with samples at 0, 0.05, 0.12 and
    // 0.16, the first goes and 0.05 stays. Two samples always remain for a speed to be read from.
    while (samples_.size() > 2 && samples_[1].first <= t - kVelocityWindow)
        samples_.pop_front();
}

Point Touch::velocity() const
{
    if (samples_.size() < 2)
        return {};
    const auto& [lastTime, lastPoint] = samples_.back();
    const auto& [firstTime, firstPoint] = samples_.front();
    const double span = lastTime - firstTime;
    // A zero span cannot be divided by, and an old last sample means the finger had come to rest.
    if (span <= 0 || now() - lastTime > kVelocityWindow)
        return {};
    return {(lastPoint.x - firstPoint.x) / span, (lastPoint.y - firstPoint.y) / span};
}

void Touch::stopPressTimer()
{
    if (pressTimer_) {
        pressTimer_->invalidate();
        pressTimer_.reset();
    }
}

void Touch::pressIsDue()
{
    pressTimer_.reset();
    if (role_ != Role::Resting || stoppedGlide_)
        return;
    // The small allowance in the test below lets a press count as due when the clock reads a hair
    // under its minimum.
    const double held = now() - startTime_;
    started_ = resolve(contenders(hit_, last_, 1, [held](GestureRecognizer& r) {
        return takesLongPress(r) && static_cast<LongPressGestureRecognizer&>(r).minimumPressDuration() <= held + 1e-6;
    }));
    // With no press started the role stays Resting, so the lift can still be a tap.
    if (started_.empty())
        return;
    role_ = Role::LongPress;
    for (auto& r : started_)
        r->enterState(TouchState::Began);
    if (cancelsTouches(started_))
        takeFromControl();
}

void Touch::move(Point point)
{
    record(inWindow(point));
    // The whole way from the start, not the step since the last move.
    const Point moved = translation();
    const double dt = samples_.size() >= 2 ? samples_.back().first - samples_[samples_.size() - 2].first : 0;
    switch (role_) {
    case Role::Pan:
        for (auto& r : started_) {
            auto& pan = static_cast<PanGestureRecognizer&>(*r);
            pan.movePan(moved, dt);
            pan.setLocation(last_);
            pan.enterState(TouchState::Changed);
        }
        return;
    case Role::LongPress:
        for (auto& r : started_) {
            r->setLocation(last_);
            r->enterState(TouchState::Changed);
        }
        return;
    case Role::Scroll:
        scrollView_->dragMoved(dragOffset());
        return;
    case Role::RowSwipe:
        // Once the row is revealed it is not asked for again; until then each move past the
        // distance tries anew.
        if (!rowRevealed_ && moved.x <= -kRowSwipeDistance)
            rowRevealed_ = table_->swipeToDeleteRow(row_);
        return;
    case Role::Picker:
        picker_->selectRowInComponent(pickerRow(), component_, false);
        return;
    case Role::Over:
        return;
    case Role::Resting:
        // Below the slop the finger still counts as resting. One that stopped a glide stays in
        // this role however far it goes, so it neither drags nor taps.
        if (length(moved) < kSlop || stoppedGlide_) {
            if (controlTracking_)
                control_->touchMoved(control_->convertPointFromView(last_, nullptr));
            return;
        }
        // The finger has left its spot: no tap, no long press any more.
        stopPressTimer();
        // Set before startDrag(), which replaces it if a drag begins. If none does, the role stays
        // Wandered and later moves do not try again.
        role_ = Role::Wandered;
        if (startDrag())
            return;
        [[fallthrough]];
    case Role::Wandered:
        if (controlTracking_)
            control_->touchMoved(control_->convertPointFromView(last_, nullptr));
        return;
    }
}

bool Touch::startDrag()
{
    const Point moved = translation();
    auto pans = contenders(hit_, start_, 1, [](GestureRecognizer& r) {
        auto* pan = dynamic_cast<PanGestureRecognizer*>(&r);
        return pan && pan->takesPan(1);
    });
    // Each pan gets its movement and location before resolve() picks among them, so that both are
    // in place when it begins.
    for (auto& r : pans) {
        auto& pan = static_cast<PanGestureRecognizer&>(*r);
        pan.beginPan();
        // The time is counted from touch down and is at least a sixtieth of a second, so a sudden
        // first move does not give a huge speed.
        pan.movePan(moved, std::max(1.0 / 60, samples_.back().first - startTime_));
        pan.setLocation(last_);
    }
    started_ = resolve(pans);
    if (!started_.empty()) {
        role_ = Role::Pan;
        for (auto& r : started_)
            r->enterState(TouchState::Began);
        if (cancelsTouches(started_))
            takeFromControl();
        return true;
    }
    // An exact diagonal counts as vertical.
    const bool horizontal = std::fabs(moved.x) > std::fabs(moved.y);
    // Searched from the innermost view outwards. The first view that suits the direction decides:
    // if its start returns false, the views around it are not tried.
    for (auto v = hit_; v; v = v->superview()) {
        if (auto picker = std::dynamic_pointer_cast<PickerView>(v); picker && !horizontal)
            return startPicker(picker);
        // A leftward drag swipes a row only where the table does not itself scroll sideways; this
        // comes before the scroll test because a table that fails here may still scroll.
        if (auto table = std::dynamic_pointer_cast<TableView>(v); table && horizontal && moved.x < 0 && !scrollsAlong(*table, true))
            return startRowSwipe(table);
        if (auto scrollView = std::dynamic_pointer_cast<ScrollView>(v); scrollView && scrollsAlong(*scrollView, horizontal))
            return startScroll(scrollView, horizontal);
    }
    return false;
}

bool Touch::startPicker(const std::shared_ptr<PickerView>& picker)
{
    const int components = picker->numberOfComponents();
    if (components <= 0 || !picker->isUserInteractionEnabled())
        return false;
    const Point local = picker->convertPointFromView(start_, nullptr);
    const double width = picker->bounds().width() / components;
    // Components share the width equally: with three in 300 points, a start at 250 falls in
    // component 2. The clamp keeps a start on or past an edge in a real component.
    component_ = std::clamp(width > 0 ? int(local.x / width) : 0, 0, components - 1);
    pickerStartRow_ = picker->selectedRowInComponent(component_);
    // Without a selected row there is nothing to count the turn from.
    if (pickerStartRow_ < 0)
        return false;
    picker_ = picker;
    role_ = Role::Picker;
    takeFromControl();
    picker_->selectRowInComponent(pickerRow(), component_, false);
    return true;
}

// Counted from the row selected at the start, to the nearest whole row: from row 4, a finger two
// row heights up gives 4 - (-2) = 6.
int Touch::pickerRow() const
{
    // The finger moving up brings the later rows to the middle.
    return pickerStartRow_ - int(std::lround(translation().y / PickerView::kRowHeight));
}

bool Touch::startRowSwipe(const std::shared_ptr<TableView>& table)
{
    std::shared_ptr<TableViewCell> cell;
    // Climbs from the view hit to the table's direct child, which is the cell if the finger is on
    // a row. A touch on the table's own background or on another kind of child finds none.
    for (auto v = hit_; v && v != table; v = v->superview()) {
        if (v->superview() == table)
            cell = std::dynamic_pointer_cast<TableViewCell>(v);
    }
    const auto indexPath = cell ? table->indexPathForCell(*cell) : std::nullopt;
    if (!indexPath)
        return false;
    table_ = table;
    row_ = *indexPath;
    role_ = Role::RowSwipe;
    takeFromControl();
    // The move that started the swipe may already be long enough, and no other move need follow.
    if (translation().x <= -kRowSwipeDistance)
        rowRevealed_ = table_->swipeToDeleteRow(row_);
    return true;
}

bool Touch::startScroll(const std::shared_ptr<ScrollView>& scrollView, bool horizontal)
{
    // The scroll view may refuse the drag; nothing has been changed yet, so the control keeps the
    // touch.
    if (!scrollView->dragBegan())
        return false;
    scrollView_ = scrollView;
    scrollStart_ = scrollView->contentOffset();
    role_ = Role::Scroll;
    takeFromControl();
    scrollView_->dragMoved(dragOffset());
    return true;
}

Point Touch::dragOffset() const
{
    // Worked out afresh from the offset at the start, so the rubber band is applied once to the
    // whole movement and never on top of itself. From offset 50, a finger 20 points down gives 30.
    const Point moved = translation();
    const Point low = scrollView_->minimumContentOffset();
    const Point high = scrollView_->maximumContentOffset();
    const Size size = scrollView_->bounds().size;
    auto along = [&](bool horizontal, double start, double by, double lo, double hi, double dimension) {
        if (!scrollsAlong(*scrollView_, horizontal))
            return start;
        const double raw = start - by;
        // clamp() needs its bounds in order, and the high end is raised to the low one where
        // content has no room.
        return scrollView_->bounces() ? rubberBand(raw, lo, hi, dimension) : std::clamp(raw, lo, std::max(lo, hi));
    };
    return {along(true, scrollStart_.x, moved.x, low.x, high.x, size.width),
            along(false, scrollStart_.y, moved.y, low.y, high.y, size.height)};
}

void Touch::takeFromControl()
{
    if (!controlTracking_)
        return;
    // Cleared before the call, so the control hears of the cancel once, even if it causes another
    // call here.
    controlTracking_ = false;
    control_->touchCancelled();
}

void Touch::endControl(Point windowPoint, bool cancelled)
{
    if (!controlTracking_)
        return;
    controlTracking_ = false;
    if (cancelled)
        control_->touchCancelled();
    else
        control_->touchEnded(control_->convertPointFromView(windowPoint, nullptr));
}

void Touch::end(Point point)
{
    // Actions run below may release the touch's owner; this keeps the object alive to the end.
    auto keep = shared_from_this();
    const Point at = inWindow(point);
    // A lift at a new place counts as a last move, which may still start a drag, so the role is
    // read only afterwards. A lift on the same spot adds no sample, which lets velocity() notice a
    // finger at rest.
    if (at != last_)
        move(point);
    stopPressTimer();
    const Role role = role_;
    // Marked over before anyone is told, so a move arriving from a callback does nothing.
    role_ = Role::Over;
    switch (role) {
    case Role::Pan:
    case Role::LongPress:
        for (auto& r : started_) {
            r->setLocation(last_);
            r->enterState(TouchState::Ended);
        }
        // A long press that does not cancel touches leaves the lift to count as a tap for a tap
        // target, unless a control is tracking it.
        if (role == Role::LongPress && !controlTracking_ && !cancelsTouches(started_))
            offerToTapTarget(hit_, start_);
        endControl(last_, false);
        return;
    case Role::Scroll: {
        const Point finger = velocity();
        // The content moves against the finger.
        scrollView_->releaseDrag({-finger.x, -finger.y});
        return;
    }
    case Role::Picker: {
        const int row = pickerRow();
        // Back where it started, so that the turn tells the delegate where it came to rest.
        picker_->selectRowInComponent(pickerStartRow_, component_, false);
        picker_->turnTo(row, component_);
        return;
    }
    case Role::RowSwipe:
    case Role::Over:
        return;
    case Role::Wandered:
        swipeIfQuick(last_);
        return;
    case Role::Resting:
        if (!stoppedGlide_)
            tap();
        return;
    }
}

void Touch::swipeIfQuick(Point windowPoint)
{
    const Point moved = translation();
    const bool horizontal = std::fabs(moved.x) > std::fabs(moved.y);
    const double distance = horizontal ? std::fabs(moved.x) : std::fabs(moved.y);
    Recognizers started;
    // A swipe must be both long enough and quick enough, measured over the whole touch; the larger
    // axis gives its direction.
    if (distance >= kSwipeDistance && now() - startTime_ <= kSwipeSeconds) {
        const SwipeDirection direction = horizontal ? (moved.x > 0 ? SwipeDirectionRight : SwipeDirectionLeft)
                                                    : (moved.y > 0 ? SwipeDirectionDown : SwipeDirectionUp);
        started = resolve(contenders(hit_, start_, 1, [direction](GestureRecognizer& r) {
            auto* swipe = dynamic_cast<SwipeGestureRecognizer*>(&r);
            return swipe && swipe->takesSwipe(direction, 1);
        }));
        for (auto& r : started)
            r->enterState(TouchState::Ended);
    }
    // The control is let go whether or not a swipe began; the swipe only decides between ended and
    // cancelled.
    endControl(windowPoint, cancelsTouches(started));
}

void Touch::tap()
{
    // Text input goes first, then a tracked control, then recognisers. The first two also drop a
    // waiting tap, so a later tap cannot pair with one from before.
    if (input_) {
        forgetPendingTap();
        tapTextInput(input_, hit_, start_);
        return;
    }
    if (controlTracking_) {
        forgetPendingTap();
        endControl(last_, false);
        return;
    }
    auto doubles = contenders(hit_, start_, 1, takesDoubleTap);
    auto& pending = pendingTap();
    auto pendingHit = pending.hit.lock();
    // The second tap must hit the same view, in time and near the first. A view that has gone
    // locks to null and never matches hit_.
    const bool second = !doubles.empty() && pendingHit == hit_ && now() - pending.time <= kDoubleTapSeconds &&
                        length({start_.x - pending.at.x, start_.y - pending.at.y}) <= kDoubleTapReach;
    if (second) {
        // Forgotten before the recognisers fire, so a third tap counts as a new first one.
        forgetPendingTap();
        for (auto& r : resolve(doubles))
            r->enterState(TouchState::Ended);
        return;
    }
    forgetPendingTap();
    // The single taps that need not wait for a double tap fire now, as finger::doubleTap's first tap.
    tapWithoutControl(hit_, start_, doubles, control_);
    if (doubles.empty())
        return;
    // The reference is still good after forgetPendingTap(), which resets the shared record in
    // place.
    pending.hit = hit_;
    pending.at = start_;
    pending.time = now();
    for (auto& r : doubles) {
        r->enterState(TouchState::Possible);
        pending.doubles.push_back(r);
    }
    // The timer takes the view and the point, not the touch, which is normally over by the time it
    // fires.
    std::weak_ptr<View> weakHit = hit_;
    const Point at = start_;
    pending.timer = RunLoop::main().performAfterDelay(kDoubleTapSeconds, [weakHit, at] {
        auto& waiting = pendingTap();
        Recognizers doubles;
        // Gathered before forgetPendingTap() empties the list.
        for (auto& weak : waiting.doubles) {
            if (auto r = weak.lock())
                doubles.push_back(r);
        }
        // Let go first, so that forgetPendingTap() does not invalidate the timer that is firing
        // now.
        waiting.timer.reset();
        forgetPendingTap();
        auto hit = weakHit.lock();
        if (!hit)
            return;
        // No second tap came: the double taps failed, and those that waited for them fire.
        for (auto& r : doubles)
            r->enterState(TouchState::Failed);
        // Looked up anew, so recognisers are chosen as they stand now; only tap recognisers that
        // waited for one of these double taps are taken.
        auto singles = contenders(hit, at, 1, [&](GestureRecognizer& r) { return r.recognizesTap() && waitsForAny(r, doubles); });
        for (auto& r : resolve(singles))
            r->enterState(TouchState::Ended);
    });
}

void Touch::cancel()
{
    auto keep = shared_from_this();
    stopPressTimer();
    // Each role is undone in its own way: recognisers are cancelled, a scroll is released with no
    // speed, and a picker returns to its starting row without turnTo(). A resting or wandered
    // touch has only its control to cancel.
    const Role role = role_;
    role_ = Role::Over;
    if (role == Role::Pan || role == Role::LongPress) {
        for (auto& r : started_)
            r->enterState(TouchState::Cancelled);
    } else if (role == Role::Scroll) {
        scrollView_->releaseDrag({});
    } else if (role == Role::Picker) {
        picker_->selectRowInComponent(pickerStartRow_, component_, false);
    }
    endControl(last_, true);
}

} // namespace platform
