/*
 * Keeps an ordered list of child controllers and makes the container's view follow the last one.
 * Push, pop and replace edit stack_ first and then call updateTop, which loads the new top's view,
 * makes the delegate and appearance calls around showTopView, and detaches the controllers that
 * left. Callbacks along the way may change the stack again, so the code rereads the top from
 * stack_, and shownTop_ records which controller the last completed decision put on show.
 */
#include "platform/ui/NavigationController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {

namespace {

bool containsController(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* vc)
{
    return std::any_of(list.begin(), list.end(), [&](auto& c) { return c.get() == vc; });
}

} // namespace

std::shared_ptr<ViewController> NavigationController::topViewController() const
{
    return stack_.empty() ? nullptr : stack_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    std::vector<std::shared_ptr<ViewController>> list;
    for (auto& vc : controllers) {
        // The first of several repeats keeps its place: {A, null, B, A} becomes {A, B}. This
        // controller is dropped too, since it cannot be its own child.
        if (vc && vc.get() != this && !containsController(list, vc.get()))
            list.push_back(vc);
    }
    if (list.empty()) {
        log("setViewControllers: an empty stack is not supported; ignored");
        return;
    }
    // Callbacks below may release the last outside reference to this controller; the local one
    // keeps it alive until the method returns. It needs the controller to be owned by a shared_ptr
    // already.
    auto keepSelf = shared_from_this();
    std::vector<std::shared_ptr<ViewController>> removed;
    // Worked out while stack_ still holds the old list: going from {A, B, C} to {A, D} gives
    // removed {B, C}, and the next loop gives added {D}.
    for (auto& vc : stack_) {
        if (!containsController(list, vc.get()))
            removed.push_back(vc);
    }
    std::vector<std::shared_ptr<ViewController>> added;
    for (auto& vc : list) {
        // Controllers that stay are children already, so they are neither attached again nor sent
        // didMoveToParentViewController below.
        if (vc->parentViewController().get() != this) {
            addChildViewController(vc);
            added.push_back(vc);
        }
    }
    stack_ = std::move(list);
    updateTop(animated, removed);
    for (auto& vc : added)
        vc->didMoveToParentViewController(this);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller || controller.get() == this)
        return;
    if (std::dynamic_pointer_cast<NavigationController>(controller)) {
        log("push: a navigation controller cannot be pushed; ignored");
        return;
    }
    if (containsController(stack_, controller.get())) {
        log("push: the controller is already on the stack; ignored");
        return;
    }
    auto keepSelf = shared_from_this();
    addChildViewController(controller);
    stack_.push_back(controller);
    updateTop(animated, {});
    controller->didMoveToParentViewController(this);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    auto keepSelf = shared_from_this();
    // This copy keeps the controller alive after it leaves the stack, through its disappearance
    // and on to the caller.
    auto popped = stack_.back();
    stack_.pop_back();
    updateTop(animated, {popped});
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    if (stack_.size() < 2)
        return {};
    // The argument refers to an element inside stack_. That works because the callee reads it only
    // before it erases anything.
    return popToViewControllerAnimated(stack_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewControllerAnimated(const std::shared_ptr<ViewController>& controller, bool animated)
{
    auto it = std::find(stack_.begin(), stack_.end(), controller);
    if (!controller || it == stack_.end()) {
        log("popToViewController: the controller is not on the stack; nothing popped");
        return {};
    }
    auto keepSelf = shared_from_this();
    // Copied before the erase, which destroys these elements: popping {A, B, C, D} to B yields {C,
    // D}. Popping to the current top yields an empty list and returns without any delegate call.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack_.end());
    if (popped.empty())
        return {};
    stack_.erase(it + 1, stack_.end());
    updateTop(animated, popped);
    return popped;
}

std::shared_ptr<GestureRecognizer> NavigationController::interactivePopGestureRecognizer()
{
    if (!popGesture_) {
        popGesture_ = std::make_shared<GestureRecognizer>();
        // The recogniser is owned by this controller, so a strong capture would form a cycle and
        // neither would be freed.
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        popGesture_->addTarget(this, [weakSelf](GestureRecognizer&) {
            auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock());
            if (self && self->stack_.size() > 1)
                self->popViewControllerAnimated(true);
        });
        if (isViewLoaded())
            view()->addGestureRecognizer(popGesture_);
    }
    return popGesture_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == navigationBarHidden_)
        return;
    navigationBarHidden_ = hidden;
    // The top's frame depends on the bar, so the layout is redone at once. Without a loaded view
    // the flag just waits for loadView, which ends in showTopView.
    if (isViewLoaded())
        showTopView();
}

void NavigationController::updateNavigationBar()
{
    if (!navigationBar_ || navigationBarHidden_)
        return;
    auto top = topViewController();
    if (!top)
        return;
    // Stays empty on the root, so the bar gets no back action there.
    std::function<void()> onBack;
    if (stack_.size() > 1) {
        std::weak_ptr<ViewController> weakSelf = weak_from_this();
        onBack = [weakSelf] {
            if (auto self = std::static_pointer_cast<NavigationController>(weakSelf.lock()))
                self->popViewControllerAnimated(true);
        };
    }
    navigationBar_->showItem(top->navigationItem(), top->title(), std::move(onBack));
}

void NavigationController::loadView()
{
    setView(std::make_shared<View>(Screen::main().bounds()));
    navigationBar_ = std::make_shared<NavigationBar>(Rect(0, 0, view()->bounds().width(), NavigationBar::kHeight));
    navigationBar_->setAutoresizingMask(FlexibleWidth);
    view()->addGestureRecognizer(interactivePopGestureRecognizer());
    // The top may push another screen while its view loads; show whichever is on top after that.
    if (auto top = topViewController())
        top->view();
    showTopView();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::visibleChildViewControllers() const
{
    if (auto top = topViewController())
        return {top};
    return {};
}

void NavigationController::updateTop(bool animated, const std::vector<std::shared_ptr<ViewController>>& removed)
{
    auto detachRemoved = [&] {
        for (auto& vc : removed) {
            // Checked again at the time of detaching, because a callback may have pushed the
            // controller back or given it to another parent; in either case it must be left alone.
            if (vc->parentViewController().get() == this && !containsController(stack_, vc.get())) {
                vc->willMoveToParentViewController(nullptr);
                vc->removeFromParentViewController();
            }
        }
    };
    auto newTop = topViewController();
    if (newTop && isViewLoaded()) {
        // Loading happens before anything is announced, so a nested change can still be noticed.
        // If pushing B makes B's loading push C, the inner call shows C and the outer one stops
        // below, without appearance calls for B.
        newTop->view();
        // Loading it pushed or popped again: that change has shown the newest top already.
        if (newTop != topViewController()) {
            detachRemoved();
            return;
        }
    }
    auto oldTop = shownTop_.lock();
    // Recorded before the callbacks, so a change made from inside one of them takes newTop as its
    // old top.
    shownTop_ = newTop;
    auto observer = delegate();
    if (observer && newTop)
        observer->navigationControllerWillShowViewControllerAnimated(*this, *newTop, animated);
    // Replacing {A, B} with {B} leaves the same top: there are no appearance calls, but the
    // delegate is still told and A is still detached.
    const bool swapped = oldTop != newTop;
    if (swapped) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    if (isViewLoaded())
        showTopView();
    if (swapped) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
    }
    detachRemoved();
    if (observer && newTop)
        observer->navigationControllerDidShowViewControllerAnimated(*this, *newTop, animated);
}

void NavigationController::showTopView()
{
    auto container = view();
    auto top = topViewController();
    for (auto& child : childViewControllers()) {
        // The loaded check comes before view(), since asking for the view would load it just to
        // remove it. Views hosted elsewhere are left where they are.
        if (child != top && child->isViewLoaded() && child->view()->superview() == container)
            child->view()->removeFromSuperview();
    }
    if (!top)
        return;
    auto topView = top->view();
    Rect frame = container->bounds();
    // Edge 1 is the top: a screen that leaves it out of its extended layout starts below the bar.
    if (!navigationBarHidden_ && !(top->edgesForExtendedLayout() & 1u)) {
        frame.origin.y += NavigationBar::kHeight;
        // In a container 480 high, a bar of height h leaves a frame from h with height 480 - h;
        // the max stops the height going negative when the container is shorter than the bar.
        frame.size.height = std::max(0.0, frame.size.height - NavigationBar::kHeight);
    }
    topView->setFrame(frame);
    topView->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (topView->superview() != container)
        container->addSubview(topView);
    // Handled after the top's view has been added, because a newly added view would otherwise
    // cover a bar that is already in the container.
    if (navigationBar_) {
        navigationBar_->setHidden(navigationBarHidden_);
        if (navigationBar_->superview() != container)
            container->addSubview(navigationBar_);
        else
            container->bringSubviewToFront(*navigationBar_);
        navigationBar_->setFrame(Rect(0, 0, container->bounds().width(), NavigationBar::kHeight));
        updateNavigationBar();
    }
}

} // namespace platform
