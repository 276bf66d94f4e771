/*
 * Keeps the view tree and its geometry. A parent owns its subviews through shared pointers, while
 * a child points back with a raw pointer that each attach and detach must keep in step. The stored
 * frame is the rectangle before the transform, and the bounds origin shifts the space the subviews
 * sit in. Size changes pass down through the autoresizing masks at once, but layout is only
 * flagged and runs at the next layoutIfNeeded. The order of the subviews is back to front, which
 * hit-testing reads in reverse.
 */
#include "platform/ui/View.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

View::View(Rect frame) : frame_(frame), bounds_(0, 0, frame.width(), frame.height()), layer_(std::make_shared<Layer>()) {}

View::~View()
{
    // Children can outlive the parent when someone else holds them, so their raw back pointers are
    // cleared here.
    for (auto& child : subviews_)
        child->superview_ = nullptr;
}

Rect View::frame() const
{
    if (transform_.isIdentity())
        return frame_;
    const double halfW = frame_.width() / 2;
    const double halfH = frame_.height() / 2;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool first = true;
    // The transform acts about the centre, so the corners are taken relative to it and the result
    // is the box around them: 100 by 40 turned a quarter gives 40 by 100.
    for (const Point corner : {Point{-halfW, -halfH}, Point{halfW, -halfH}, Point{-halfW, halfH}, Point{halfW, halfH}}) {
        const Point p = transform_.apply(corner);
        minX = first ? p.x : std::min(minX, p.x);
        maxX = first ? p.x : std::max(maxX, p.x);
        minY = first ? p.y : std::min(minY, p.y);
        maxY = first ? p.y : std::max(maxY, p.y);
        first = false;
    }
    const Point c = center();
    return Rect(c.x + minX, c.y + minY, maxX - minX, maxY - minY);
}

void View::setFrame(Rect frame)
{
    // Works out the stored rectangle from which frame() gives the requested one. At scale 2, a
    // request for 100 by 40 stores 50 by 20. The translation is subtracted because frame() adds it
    // again, and the absolute values keep the size positive for a mirrored view.
    if (!transform_.isIdentity()) {
        // Back through the transform: a scale divides the size; other turns keep the bounds.
        const Point c{frame.midX() - transform_.tx, frame.midY() - transform_.ty};
        Size size = frame_.size;
        if (transform_.b == 0 && transform_.c == 0 && transform_.a != 0 && transform_.d != 0)
            size = {frame.width() / std::fabs(transform_.a), frame.height() / std::fabs(transform_.d)};
        frame = Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height);
    }
    const Size oldSize = frame_.size;
    frame_ = frame;
    bounds_.size = frame.size;
    // A pure move leaves the subviews alone, as their positions are relative to this view.
    if (oldSize != frame.size) {
        resizeSubviews(oldSize);
        needsLayout_ = true;
    }
}

void View::setBounds(Rect bounds)
{
    const Size oldSize = bounds_.size;
    // The frame keeps its centre when the size changes, as on the platform.
    const Point c = center();
    bounds_ = bounds;
    // A new origin alone scrolls the content: subviews shift on screen while the frame, their own
    // frames and the layout flag stay as they are.
    if (oldSize != bounds.size) {
        frame_ = Rect(c.x - bounds.width() / 2, c.y - bounds.height() / 2, bounds.width(), bounds.height());
        resizeSubviews(oldSize);
        needsLayout_ = true;
    }
}

void View::setCenter(Point c)
{
    frame_.origin = {c.x - frame_.width() / 2, c.y - frame_.height() / 2};
}

// Expects the new size to be in frame_ already, with the old one passed in. Each child is resized
// through setFrame, so the change carries on down the tree.
void View::resizeSubviews(Size oldSize)
{
    if (!autoresizesSubviews_)
        return;
    const double dw = frame_.width() - oldSize.width;
    const double dh = frame_.height() - oldSize.height;
    for (auto& child : subviews_) {
        const unsigned mask = child->autoresizingMask_;
        if (mask == AutoresizingNone)
            continue;
        Rect f = child->frame();
        // Share the change among the flexible parts, as the platform does.
        auto distribute = [](double delta, bool leading, bool size, bool trailing, double& origin, double& length) {
            const int parts = int(leading) + int(size) + int(trailing);
            if (parts == 0)
                return;
            // If the parent grows by 30 and the left margin and width are flexible, each takes 15:
            // the child moves right by 15 and widens by 15. A flexible right margin takes its
            // share without any change to the child, since the space is simply left over.
            const double share = delta / parts;
            if (leading)
                origin += share;
            if (size)
                length += share;
        };
        distribute(dw, mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin, f.origin.x, f.size.width);
        distribute(dh, mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin, f.origin.y, f.size.height);
        child->setFrame(f);
    }
}

void View::detachFromSuperview()
{
    View* parent = superview_;
    if (!parent)
        return;
    // The parent's array may hold the last reference, so this one keeps the view alive until the
    // erase is done.
    auto self = shared_from_this();
    superview_ = nullptr;
    std::erase(parent->subviews_, self);
}

void View::addSubview(const std::shared_ptr<View>& view)
{
    insertSubviewAtIndex(view, subviews_.size() + (view && view->superview_ == this ? 0 : 0));
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, size_t index)
{
    if (!view || view.get() == this)
        return;
    auto keep = view;
    // Read before detaching, since afterwards the view can no longer reach its old window.
    Window* oldWindow = view->window();
    if (view->superview_ != this)
        view->willMoveToSuperview(this);
    view->detachFromSuperview();
    // Clamped after the detach, which may have shortened this very array: moving the first of
    // three subviews to index 3 puts it at index 2, the end.
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<long>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    // Moves within one window send no window notice; a subtree hears of it only when its window
    // really changed.
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const View& sibling)
{
    if (!view)
        return;
    // Moving within the same parent: take it out first so the sibling's index is current.
    if (view->superview_ == this)
        std::erase(subviews_, view);
    // Moving A below C in A, B, C first leaves B, C, so C is at 1 and the result is B, A, C. If
    // the sibling is not a subview here, the view goes in front of all others.
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &sibling; });
    insertSubviewAtIndex(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()));
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const View& sibling)
{
    if (!view)
        return;
    if (view->superview_ == this)
        std::erase(subviews_, view);
    // One past the sibling is just in front of it: moving A above B in A, B, C gives B, A, C.
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &sibling; });
    insertSubviewAtIndex(view, it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1);
}

void View::bringSubviewToFront(const View& view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end())
        return;
    // The copy keeps the view alive while its slot is erased. Only the order changes, so no
    // superview or window hooks run.
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
}

void View::sendSubviewToBack(const View& view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == &view; });
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.insert(subviews_.begin(), keep);
}

void View::removeFromSuperview()
{
    if (!superview_)
        return;
    // Holds the view until the hooks have run, as the parent may have been its only owner.
    auto keep = shared_from_this();
    Window* oldWindow = window();
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (oldWindow)
        notifyMovedToWindow();
}

void View::notifyMovedToWindow()
{
    // A view that has left its window gives up first responder before its hook and its subviews'
    // hooks run.
    if (!window() && isFirstResponder())
        resignFirstResponder();
    didMoveToWindow();
    // Copied because a hook may add or remove subviews during the walk.
    auto children = subviews_;
    for (auto& child : children)
        child->notifyMovedToWindow();
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Depth first, with the view itself before its subviews, so the first match in that order wins
    // when tags repeat.
    if (tag_ == tag)
        return shared_from_this();
    for (auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool View::isDescendantOfView(const View& view) const
{
    for (const View* v = this; v; v = v->superview_) {
        if (v == &view)
            return true;
    }
    return false;
}

Window* View::window() const
{
    const View* v = this;
    while (v) {
        // The walk starts at the view itself, so a window is its own window.
        if (v->isWindow())
            return static_cast<Window*>(const_cast<View*>(v));
        const View* parent = v->superview_;
        v = parent;
    }
    return nullptr;
}

void View::layoutIfNeeded()
{
    if (needsLayout_) {
        // Cleared before the call, so that a layout request made during layoutSubviews stays set
        // for the next pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Subviews are visited even when this view needed no layout, as one deeper down may. The copy
    // is taken after layoutSubviews and so includes what that added.
    auto children = subviews_;
    for (auto& child : children)
        child->layoutIfNeeded();
}

void View::sizeToFit()
{
    const Size fit = sizeThatFits(frame_.size);
    setFrame(Rect(frame_.x(), frame_.y(), fit.width, fit.height));
}

// Sums the frame origins up the chain, less each parent's bounds origin. A view at y 50 in a
// scroll view at y 100 that is scrolled by 30 lies at 50 - 30 + 100 = 120, given a window at zero.
Point View::originInWindow() const
{
    Point p{0, 0};
    const View* v = this;
    while (v) {
        const View* parent = v->superview_;
        p.x += v->frame_.x();
        p.y += v->frame_.y();
        if (parent) {
            p.x -= parent->bounds_.x();
            p.y -= parent->bounds_.y();
        }
        v = parent;
    }
    // Offsets are measured from this view's bounds origin.
    p.x -= bounds_.x();
    p.y -= bounds_.y();
    return p;
}

Point View::convertPointToView(Point point, const View* view) const
{
    // Both views are measured from the top of their chains, so they need not be related; a null
    // view stands for window coordinates.
    const Point mine = originInWindow();
    Point inWindow{point.x + mine.x, point.y + mine.y};
    if (!view)
        return inWindow;
    const Point theirs = view->originInWindow();
    return {inWindow.x - theirs.x, inWindow.y - theirs.y};
}

Point View::convertPointFromView(Point point, const View* view) const
{
    Point inWindow = point;
    if (view) {
        const Point theirs = view->originInWindow();
        inWindow = {point.x + theirs.x, point.y + theirs.y};
    }
    const Point mine = originInWindow();
    return {inWindow.x - mine.x, inWindow.y - mine.y};
}

Rect View::convertRectToView(Rect rect, const View* view) const
{
    const Point origin = convertPointToView(rect.origin, view);
    return Rect(origin.x, origin.y, rect.width(), rect.height());
}

bool View::pointInside(Point point) const { return bounds_.contains(point); }

std::shared_ptr<View> View::hitTest(Point point)
{
    // Failing any of these rules out the whole subtree, so a subview reaching outside its parent's
    // bounds gets no touch there.
    if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_ || !pointInside(point))
        return nullptr;
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        auto& child = *it;
        // Into the child's own coordinates: for a child at (20, 0) whose bounds start at y 100,
        // the point (25, 10) becomes (5, 110).
        const Point local{point.x - child->frame_.x() + child->bounds_.x(), point.y - child->frame_.y() + child->bounds_.y()};
        if (auto hit = child->hitTest(local))
            return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. The old view lets go first, because its removal
    // clears the recogniser's view, which is then set below.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(*recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) == gestureRecognizers_.end())
        gestureRecognizers_.push_back(recognizer);
    recognizer->setView(weak_from_this());
}

void View::removeGestureRecognizer(const GestureRecognizer& recognizer)
{
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](auto& r) { return r.get() == &recognizer; });
    if (it == gestureRecognizers_.end())
        return;
    // Kept past the erase so that its view can still be cleared if the array held the last
    // reference.
    auto keep = *it;
    gestureRecognizers_.erase(it);
    keep->setView({});
}

bool View::endEditing(bool force)
{
    auto* responder = Responder::firstResponder();
    auto* view = dynamic_cast<View*>(responder);
    // With no first responder, or one outside this subtree, there is nothing to end and that
    // counts as success.
    if (!view || !view->isDescendantOfView(*this))
        return true;
    if (force) {
        Responder::forceResignFirstResponder();
        return true;
    }
    return view->resignFirstResponder();
}

Responder* View::nextResponder() const
{
    // A view with a controller passes events to it first, rather than straight to the superview.
    if (viewController_)
        return viewController_;
    return superview_;
}

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion)
{
    if (animations)
        animations();
    if (!completion)
        return;
    // The changes above are applied at once; only the completion waits for the duration, on the
    // main run loop, and it is told true. A negative duration counts as zero.
    RunLoop::main().performAfterDelay(std::max(0.0, duration), [completion = std::move(completion)] { completion(true); });
}

} // namespace platform
