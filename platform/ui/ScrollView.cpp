/*
 * Scrolls by moving the origin of the view's bounds, so programmatic offsets, drags, glides and
 * zooms all end in setBounds, which tells the delegate. A drag runs dragBegan, dragMoved, then
 * either dragEnded, which lands at once, or releaseDrag, which starts a repeating timer that
 * glideStep serves until finishGlide. The dragging, decelerating and zooming flags keep
 * setContentSize from pulling the offset about in mid-gesture. Zooming runs zoomBegan, zoomMoved,
 * zoomEnded and resizes the content around the middle of what is seen. Delegate calls can change
 * the view's state, so several steps check it again afterwards.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Describe.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Page arithmetic tolerates the rounding of offsets that were computed, not typed.
constexpr double pageEpsilon = 1e-6;

// A released view glides as the device's do: its velocity keeps 0.998 of itself each
// millisecond, far less once past an end; it stops below a few points a second. Moves to a page,
// and back from past an end, ease out over a third of a second. One step per frame.
constexpr double kDecelerationPerMs = 0.998;
// Over a 60th of a second this leaves about half the speed, against about 97% inside the range.
constexpr double kOvershootPerMs = 0.96;
constexpr double kStopSpeed = 15;
constexpr double kSettleSeconds = 0.3;
constexpr double kGlideStepSeconds = 1.0 / 60;
// Slower lifts of a paging view go to the nearest page; faster ones turn it on.
constexpr double kPageFlickSpeed = 300;

// Cubic, fast at first: halfway through the time, 0.875 of the way is covered.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// Picks the page boundary ahead, behind or nearest, by the sign of direction. At offset 400 with
// pages of 320 (1.25 pages), forwards gives 640, backwards 320 and no direction 320. An offset
// already on a boundary stays there; without the epsilon, 2.0000000001 pages would round up to
// page 3.
double pageAlong(double offset, double page, double direction)
{
    // A view with no extent has no pages, and the division below would be by zero.
    if (page <= 0)
        return offset;
    const double pages = offset / page;
    if (direction > 0)
        return std::ceil(pages - pageEpsilon) * page;
    if (direction < 0)
        return std::floor(pages + pageEpsilon) * page;
    return std::round(pages) * page;
}

} // namespace

ScrollView::ScrollView(Rect frame) : View(frame)
{
    // As the platform's: content shows only inside the scroll view's bounds.
    setClipsToBounds(true);
}

ScrollView::~ScrollView()
{
    // The pending callbacks hold only weak references, so they don't keep the view alive; their
    // timers are ended here with it.
    cancelScrollAnimation();
    if (glide_)
        glide_->invalidate();
}

Point ScrollView::minimumContentOffset() const
{
    return {-contentInset_.left, -contentInset_.top};
}

// The furthest offset that still fills the view: content 1000 high with a bottom inset of 50 in a
// 600-high view gives 450. Content shorter than the view gives the minimum, so low never exceeds
// high in clamped().
Point ScrollView::maximumContentOffset() const
{
    const Point low = minimumContentOffset();
    const Size size = bounds().size;
    return {std::max(low.x, contentSize_.width + contentInset_.right - size.width),
            std::max(low.y, contentSize_.height + contentInset_.bottom - size.height)};
}

Point ScrollView::clamped(Point offset) const
{
    const Point low = minimumContentOffset();
    const Point high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::setContentSize(Size size)
{
    contentSize_ = size;
    if (dragging_ || decelerating_ || zooming_)
        return;
    // Only an offset beyond the new far end is pulled back; one before the near end is left as it
    // is.
    const Point offset = contentOffset();
    const Point high = maximumContentOffset();
    if (offset.x > high.x || offset.y > high.y)
        setContentOffset({std::min(offset.x, high.x), std::min(offset.y, high.y)});
}

void ScrollView::setContentOffset(Point offset)
{
    // A superseded animation is dropped without its did-end call. The offset itself is not
    // clamped.
    cancelScrollAnimation();
    // The code's offset wins over a glide under way.
    if (stopDecelerating()) {
        if (auto d = delegate())
            d->scrollViewDidEndDecelerating(*this);
    }
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    // The offset takes its final value at once; only the did-end call waits for the duration. This
    // must come before scheduling, since the plain overload cancels any pending end.
    setContentOffset(offset);
    std::weak_ptr<View> weakSelf = weak_from_this();
    scrollAnimationEnd_ = RunLoop::main().performAfterDelay(scrollAnimationDuration, [weakSelf] {
        auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock());
        if (!self)
            return;
        // Cleared before the delegate runs, so that an animated scroll started from the callback
        // keeps its own timer.
        self->scrollAnimationEnd_.reset();
        if (auto d = self->delegate())
            d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::cancelScrollAnimation()
{
    if (scrollAnimationEnd_) {
        scrollAnimationEnd_->invalidate();
        scrollAnimationEnd_.reset();
    }
}

void ScrollView::setFrame(Rect frame)
{
    const Rect old = bounds();
    View::setFrame(frame);
    if (bounds() != old)
        boundsDidChange(old);
}

void ScrollView::setBounds(Rect newBounds)
{
    const Rect old = bounds();
    View::setBounds(newBounds);
    // Compares what the base class stored, so setting the same bounds again notifies nobody.
    if (bounds() == old)
        return;
    // The calls below may drop the last outside reference to this view.
    auto keep = weak_from_this().lock();
    boundsDidChange(old);
    // A change of size alone is not a scroll.
    if (bounds().origin != old.origin) {
        if (auto d = delegate())
            d->scrollViewDidScroll(*this);
    }
}

bool ScrollView::dragBegan()
{
    if (!scrollEnabled_ || !isUserInteractionEnabled())
        return false;
    cancelScrollAnimation();
    // The result is ignored: a finger catching a glide sends no did-end-decelerating.
    stopDecelerating();
    tracking_ = true;
    dragging_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDragging(*this);
    return true;
}

void ScrollView::dragMoved(Point offset)
{
    if (!dragging_)
        return;
    Rect b = bounds();
    // The offset is absolute, not a step. Without bouncing it stops at the ends; with it, the
    // content may be pulled past them until the lift.
    b.origin = bounces_ ? offset : clamped(offset);
    setBounds(b);
}

Point ScrollView::pageTarget(Point offset, Point direction) const
{
    const Size page = bounds().size;
    // Clamping lets a last partial page stop at the end: content 800 wide in a 320-wide view,
    // turned forwards from 400, aims for 640 and lands on 480.
    return clamped({pageAlong(offset.x, page.width, direction.x), pageAlong(offset.y, page.height, direction.y)});
}

// Ends the drag without a timer: the whole move to the target and both decelerating callbacks
// happen within this call.
void ScrollView::dragEnded(Point direction)
{
    if (!dragging_)
        return;
    auto keep = weak_from_this().lock();
    tracking_ = false;
    dragging_ = false;
    const Point target = pagingEnabled_ ? pageTarget(contentOffset(), direction) : clamped(contentOffset());
    // A paging view always glides to its page, even from a page boundary: screens count pages
    // in did-end-decelerating.
    const bool decelerate = pagingEnabled_ || target != contentOffset();
    if (auto d = delegate())
        d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
    if (!decelerate)
        return;
    // Set around the jump, so that a content size changed from the scroll callback doesn't move
    // the offset.
    decelerating_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    Rect b = bounds();
    b.origin = target;
    setBounds(b);
    decelerating_ = false;
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

// Ends the drag with a glide over time. Paging views and views past an end get a settle_ with a
// fixed target; others get a velocity, in points per second, that decays. At most one of the two
// is in use at a time.
void ScrollView::releaseDrag(Point velocity)
{
    if (!dragging_)
        return;
    auto keep = weak_from_this().lock();
    tracking_ = false;
    dragging_ = false;
    const double now = RunLoop::main().uptime();
    const Point offset = contentOffset();
    settle_.reset();
    glideVelocity_ = {};
    if (pagingEnabled_) {
        // A lift at 250 goes to the nearest page, one at -400 to the page before.
        auto turn = [](double v) { return std::fabs(v) < kPageFlickSpeed ? 0.0 : v > 0 ? 1.0 : -1.0; };
        settle_ = Settle{offset, pageTarget(offset, {turn(velocity.x), turn(velocity.y)}), now};
    } else if (clamped(offset) != offset) {
        settle_ = Settle{offset, clamped(offset), now};
    } else {
        // Only along an axis the content can move.
        const Point low = minimumContentOffset();
        const Point high = maximumContentOffset();
        // An axis with no room to move gets no speed unless it always bounces, so a slanted flick
        // on a tall list doesn't drift sideways.
        glideVelocity_ = {high.x > low.x || alwaysBounceHorizontal_ ? velocity.x : 0,
                          high.y > low.y || alwaysBounceVertical_ ? velocity.y : 0};
        // The combined speed counts: 9 across and 12 down make 15, just enough to glide.
        if (std::hypot(glideVelocity_.x, glideVelocity_.y) < kStopSpeed)
            glideVelocity_ = {};
    }
    // A paging view always glides to its page, as after a finger's drag.
    const bool decelerate = settle_ ? (pagingEnabled_ || settle_->to != offset) : glideVelocity_ != Point{};
    if (!decelerate)
        settle_.reset();
    if (auto d = delegate())
        d->scrollViewDidEndDraggingWillDecelerate(*this, decelerate);
    // The delegate may have begun a new drag in the call above, which then owns the offset.
    if (!decelerate || dragging_)
        return;
    decelerating_ = true;
    if (auto d = delegate())
        d->scrollViewWillBeginDecelerating(*this);
    if (!decelerating_)
        return;
    // The first step covers the time since the lift, including what the delegate calls took.
    glideLastStep_ = now;
    std::weak_ptr<View> weakSelf = weak_from_this();
    glide_ = RunLoop::main().scheduleTimer(kGlideStepSeconds, true, [weakSelf](Timer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock()))
            self->glideStep();
    });
}

void ScrollView::glideStep()
{
    auto keep = weak_from_this().lock();
    const double now = RunLoop::main().uptime();
    Rect b = bounds();
    if (settle_) {
        // Progress comes from the clock, not from a count of steps, so late timers don't lengthen
        // the move.
        const double t = std::clamp((now - settle_->start) / kSettleSeconds, 0.0, 1.0);
        const double e = easeOut(t);
        b.origin = {settle_->from.x + (settle_->to.x - settle_->from.x) * e,
                    settle_->from.y + (settle_->to.y - settle_->from.y) * e};
        // Lands exactly on the target, free of the rounding in the sum above.
        if (t >= 1)
            b.origin = settle_->to;
        setBounds(b);
        // Setting the bounds may run delegate code that stops the glide; glide_ is then empty and
        // the end must not be reported again here.
        if (t >= 1 && glide_)
            finishGlide();
        return;
    }
    const double dt = std::max(0.0, now - glideLastStep_);
    glideLastStep_ = now;
    // Moves at the speed before this step's decay: at 1000 points a second, a 60th of a second
    // moves about 16.7 points and leaves about 967.
    Point offset{b.origin.x + glideVelocity_.x * dt, b.origin.y + glideVelocity_.y * dt};
    const Point inRange = clamped(offset);
    const double ms = dt * 1000;
    // Each axis decays on its own, and by elapsed milliseconds, so uneven steps slow it at the
    // same rate.
    glideVelocity_.x *= std::pow(offset.x != inRange.x ? kOvershootPerMs : kDecelerationPerMs, ms);
    glideVelocity_.y *= std::pow(offset.y != inRange.y ? kOvershootPerMs : kDecelerationPerMs, ms);
    if (!bounces_) {
        // Only the axis that hit its end stops; the other glides on.
        if (offset.x != inRange.x)
            glideVelocity_.x = 0;
        if (offset.y != inRange.y)
            glideVelocity_.y = 0;
        offset = inRange;
    }
    b.origin = offset;
    setBounds(b);
    if (!glide_ || std::hypot(glideVelocity_.x, glideVelocity_.y) >= kStopSpeed)
        return;
    glideVelocity_ = {};
    const Point here = contentOffset();
    // Come to rest past an end: the same timer goes on, and the next step starts easing back.
    if (clamped(here) != here)
        settle_ = Settle{here, clamped(here), now};
    else
        finishGlide();
}

void ScrollView::finishGlide()
{
    // Stopped before the delegate hears of it, so an offset set from the callback finds no glide
    // and reports no second end.
    stopDecelerating();
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

// Tells whether a glide was running and leaves it to the caller to inform the delegate.
bool ScrollView::stopDecelerating()
{
    if (!glide_)
        return false;
    glide_->invalidate();
    glide_.reset();
    settle_.reset();
    glideVelocity_ = {};
    decelerating_ = false;
    return true;
}

void ScrollView::setZoomScale(double scale)
{
    // The inner max keeps the limits in order, as std::clamp requires; a maximum below the minimum
    // gives the minimum.
    applyZoom(std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_)));
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    setZoomScale(scale);
}

void ScrollView::applyZoom(double scale)
{
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    // With no view to zoom or no change of scale, nothing moves and no did-zoom is sent.
    if (!view || scale == zoomScale_)
        return;
    auto keep = weak_from_this().lock();
    const double ratio = scale / zoomScale_;
    // Read before the transform changes, because scaling moves the frame's corner.
    const Point topLeft = view->frame().origin;
    const Rect seen = bounds();
    zoomScale_ = scale;
    view->setTransform(AffineTransform::makeScale(scale, scale));
    // The zoomed view keeps its top left corner and the content grows from there.
    const Size zoomed = view->frame().size;
    view->setCenter({topLeft.x + zoomed.width / 2, topLeft.y + zoomed.height / 2});
    // Written directly: setContentSize could move the offset to the new end first, while the line
    // below sets it once.
    contentSize_ = zoomed;
    // What was in the middle of the scroll view stays there, as under fingers pinching about it.
    const Point middle{topLeft.x + (seen.midX() - topLeft.x) * ratio, topLeft.y + (seen.midY() - topLeft.y) * ratio};
    // Going from scale 1 to 2 in a 320-wide view at offset 0, with the zoomed view at 0, the
    // middle moves from 160 to 320 and the offset becomes 160.
    setContentOffset(clamped({middle.x - seen.width() / 2, middle.y - seen.height() / 2}));
    d->scrollViewDidZoom(*this);
}

bool ScrollView::zoomBegan()
{
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (!view || !isUserInteractionEnabled())
        return false;
    zooming_ = true;
    d->scrollViewWillBeginZoomingWithView(*this, view.get());
    return true;
}

void ScrollView::zoomMoved(double scale)
{
    if (!zooming_)
        return;
    // The scale may leave its limits until the fingers lift, but stays above zero because the next
    // zoom divides by it.
    if (bouncesZoom_)
        applyZoom(std::max(scale, 0.01));
    else
        setZoomScale(scale);
}

void ScrollView::zoomEnded()
{
    if (!zooming_)
        return;
    auto keep = weak_from_this().lock();
    zooming_ = false;
    // Brings a scale past its limits back: pinched to 5 with a maximum of 3, it becomes 3, with a
    // did-zoom before the did-end call below.
    setZoomScale(zoomScale_);
    auto d = delegate();
    // Asked for again, since the delegate may have changed its answer; the view passed on can be
    // null.
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    if (d)
        d->scrollViewDidEndZoomingWithViewAtScale(*this, view.get(), zoomScale_);
}

void ScrollView::describe(std::vector<std::string>& properties) const
{
    using describe::number;
    const Point offset = contentOffset();
    properties.push_back("offset=(" + number(offset.x) + "," + number(offset.y) + ")");
    properties.push_back("content=(" + number(contentSize_.width) + "," + number(contentSize_.height) + ")");
    // Inset, paging, zoom and disabled scrolling are listed only when they differ from the plain
    // state, which keeps descriptions short.
    if (contentInset_ != EdgeInsets{})
        properties.push_back("inset=(" + number(contentInset_.top) + "," + number(contentInset_.left) + "," +
                             number(contentInset_.bottom) + "," + number(contentInset_.right) + ")");
    if (pagingEnabled_)
        properties.push_back("paging");
    if (zoomScale_ != 1)
        properties.push_back("zoom=" + number(zoomScale_));
    if (!scrollEnabled_)
        properties.push_back("scrollDisabled");
}

} // namespace platform
