/*
 * Runs a screen's life: loading its root view, linking it into the parent and child tree,
 * presenting and dismissing other screens, and pacing the will and did appearance calls.
 * Presentation and dismissal first settle on one host controller, then move views in and out of
 * the window between beginAppearanceTransition and endAppearanceTransition. That order matters,
 * because a controller without a parent can start to appear only while its view is in a window.
 * Parents and presenters own downwards through shared_ptr while the links back up are weak, so
 * methods that run overridable callbacks or unlink this controller hold a shared_ptr to it
 * meanwhile.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace platform {

namespace {

std::function<void(ViewController&)>& appearanceObserver()
{
    static std::function<void(ViewController&)> observer;
    return observer;
}

bool coversPresenter(ModalPresentationStyle style)
{
    return style != ModalPresentationStyle::OverFullScreen && style != ModalPresentationStyle::OverCurrentContext &&
           style != ModalPresentationStyle::Custom;
}

// Gives 0 for a view without a superview, and 2 for the third subview. It has to be asked before
// the view is removed, since the position is lost with the link.
size_t indexInSuperview(const View& view)
{
    auto parent = view.superview();
    if (!parent)
        return 0;
    auto& siblings = parent->subviews();
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& v) { return v.get() == &view; });
    return size_t(it - siblings.begin());
}

} // namespace

ViewController::~ViewController()
{
    // The view can outlive its controller through other owners and holds only a plain pointer
    // back. The link is cleared only if it still points here, so that a controller which has since
    // taken over the view keeps it.
    if (view_ && view_->viewController() == this)
        view_->setViewController(nullptr);
}

std::shared_ptr<View> ViewController::view()
{
    if (!view_) {
        // An override of loadView has to call setView before it calls view(), because view_ is
        // still null and the load would start again. If it sets nothing, a plain view steps in, so
        // viewDidLoad can use view() without recursion.
        loadView();
        if (!view_)
            setView(std::make_shared<View>(Screen::main().bounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // The old view is unlinked first, which also makes setting the same view twice end with the
    // link in place. Null is accepted: the next view() then loads afresh.
    if (view_ && view_->viewController() == this)
        view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_)
        view_->setViewController(this);
}

void ViewController::loadView()
{
    setView(std::make_shared<View>(Screen::main().bounds()));
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child)
{
    if (!child || child.get() == this || child->parent_.lock().get() == this)
        return;
    // Leaving the old parent first keeps the child in one children_ list at a time. The child
    // therefore hears didMoveToParentViewController(nullptr) from the old parent before
    // willMoveToParentViewController for the new one.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::removeFromParentViewController()
{
    auto parent = parent_.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference, so erasing without this copy could destroy
    // the controller before the lines below run.
    auto keep = shared_from_this();
    std::erase(parent->children_, keep);
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

void ViewController::setTitle(const std::string& title)
{
    title_ = title;
    if (auto nav = navigationController(); nav && nav->topViewController().get() == this)
        nav->updateNavigationBar();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const
{
    // The walk starts at the parent, so a navigation controller asked for its own gets an outer
    // one or null, not itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::topAncestor()
{
    auto vc = shared_from_this();
    while (auto p = vc->parent_.lock())
        vc = p;
    return vc;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller || controller.get() == this)
        return;
    if (controller->parent_.lock() || controller->presenting_.lock()) {
        log("present: the controller is already in a tree or presented; ignored");
        return;
    }
    auto host = topAncestor();
    if (host->presented_) {
        log("present: a controller is already presented here; ignored");
        return;
    }
    auto keepSelf = shared_from_this();
    // Both links are set before view() below, so presentingViewController() already answers in a
    // viewDidLoad triggered here.
    host->presented_ = controller;
    controller->presenting_ = host;

    // Reads view_ directly so that presenting does not load the host's view. Without a window the
    // links are still made and the completion still runs, but no appearance calls are made here.
    std::shared_ptr<View> hostView = host->view_;
    Window* window = hostView ? hostView->window() : nullptr;
    auto presentedView = controller->view();
    presentedView->setFrame(window ? window->bounds() : Screen::main().bounds());
    if (window) {
        const bool covers = coversPresenter(controller->modalPresentationStyle_);
        // The view has to be in the window before the controller's begin call, because canAppear()
        // checks for one.
        window->addSubview(presentedView);
        // Alerts are in a window of their own on the platform: one the presented screen showed
        // while it loaded stays in front of it.
        for (const auto& alert : AlertView::visibleAlerts())
            if (alert->superview().get() == window)
                window->bringSubviewToFront(*alert);
        if (covers)
            host->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
        if (covers) {
            // As on the platform, the covered screen leaves the window until the dismissal.
            controller->coveredPresenter_ = true;
            // Superview and index are read before the removal that would lose them. With the
            // host's view at 0 and the presented one at 1, index 0 is kept, so the dismissal puts
            // the host back underneath.
            controller->coveredSuperview_ = hostView->superview();
            controller->coveredIndex_ = indexInSuperview(*hostView);
            hostView->removeFromSuperview();
            host->endAppearanceTransition();
        }
        controller->endAppearanceTransition();
    }
    if (completion)
        completion();
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    auto keepSelf = shared_from_this();
    std::shared_ptr<ViewController> host;
    // The nearest presenter from here upwards wins over whoever presented this tree. If A presents
    // B and B presents C, a call on B or C closes only C, while a call on A closes both.
    for (auto vc = keepSelf; vc && !host; vc = vc->parent_.lock()) {
        if (vc->presented_)
            host = vc;
    }
    if (!host)
        host = topAncestor()->presenting_.lock();
    if (!host) {
        log("dismiss: nothing is presented here; ignored");
        return;
    }
    host->dismissPresented(animated);
    if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated)
{
    auto keepSelf = shared_from_this();
    std::vector<std::shared_ptr<ViewController>> chain;
    // The front of the chain is what this controller presents directly and the back is the topmost
    // screen. The vector also keeps them all alive while the links are cut below.
    for (auto p = presented_; p; p = p->presented_)
        chain.push_back(p);
    if (chain.empty())
        return;

    // Topmost goes first. A screen in the chain that is already covered is Disappeared, so its
    // begin and end calls do nothing.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->beginAppearanceTransition(false, animated);
    const bool reveal = chain.front()->coveredPresenter_;
    if (reveal && view_) {
        // Only this controller's view returns, not those of covered screens within the chain. It
        // goes back before the begin call because canAppear() needs the window; if the old
        // superview is gone, the view is not reinserted.
        if (auto superview = chain.front()->coveredSuperview_.lock())
            superview->insertSubviewAtIndex(view_, chain.front()->coveredIndex_);
        beginAppearanceTransition(true, animated);
    }
    for (auto& vc : chain) {
        if (vc->view_)
            vc->view_->removeFromSuperview();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->endAppearanceTransition();
    if (reveal)
        endAppearanceTransition();

    // Links are cut after the did-calls, so viewDidDisappear can still ask who presented it. Until
    // then the host counts as presenting and refuses another presentation; the dismissal's
    // completion runs later and can present again.
    for (auto& vc : chain) {
        vc->presented_.reset();
        vc->presenting_.reset();
        vc->coveredPresenter_ = false;
        vc->coveredSuperview_.reset();
    }
    presented_.reset();
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const
{
    if (presented_)
        return presented_;
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (p->presented_)
            return p->presented_;
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const
{
    if (auto p = presenting_.lock())
        return p;
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto presenter = p->presenting_.lock())
            return presenter;
    }
    return nullptr;
}

bool ViewController::canAppear() const
{
    if (auto parent = parent_.lock())
        return parent->appearanceState_ == AppearanceState::Appearing ||
               parent->appearanceState_ == AppearanceState::Appeared;
    return view_ && view_->window();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    auto keepSelf = shared_from_this();
    if (appearing) {
        if (appearanceState_ == AppearanceState::Appearing || appearanceState_ == AppearanceState::Appeared ||
            !canAppear())
            return;
        // A child passes canAppear() on its parent's state alone, so its view may not be loaded
        // yet. The state changes next, ahead of the forwarding below, because the children's
        // canAppear() reads it.
        view();
        appearanceState_ = AppearanceState::Appearing;
        transitionAnimated_ = animated;
        viewWillAppear(animated);
    } else {
        // Appearing passes this test, so a transition can turn round midway: viewWillDisappear
        // follows viewWillAppear, the next end call gives viewDidDisappear, and viewDidAppear is
        // skipped.
        if (appearanceState_ == AppearanceState::Disappearing || appearanceState_ == AppearanceState::Disappeared)
            return;
        appearanceState_ = AppearanceState::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Records which children were told to begin, so that the end call reaches the same ones even
    // if views were hidden or moved in between.
    forwardedChildren_.clear();
    for (auto& child : visibleChildViewControllers()) {
        forwardedChildren_.push_back(child);
        child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    auto keepSelf = shared_from_this();
    if (appearanceState_ == AppearanceState::Appearing) {
        appearanceState_ = AppearanceState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearanceState_ == AppearanceState::Disappearing) {
        appearanceState_ = AppearanceState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    } else {
        return;
    }
    // Taken out of the member first, so a child's callback that starts a new transition here can
    // refill the list without disturbing this loop.
    auto forwarded = std::move(forwardedChildren_);
    forwardedChildren_.clear();
    for (auto& weak : forwarded) {
        if (auto child = weak.lock())
            child->endAppearanceTransition();
    }
    // The state is tested again because a callback above may have begun another transition.
    // Children have finished by now, so an observer hears a forwarded child before its parent.
    if (appearanceState_ == AppearanceState::Appeared && appearanceObserver())
        appearanceObserver()(*this);
}

void ViewController::transitionAppearance(const std::shared_ptr<ViewController>& leaving,
                                          const std::shared_ptr<ViewController>& arriving, bool animated)
{
    if (leaving)
        leaving->beginAppearanceTransition(false, animated);
    // If the arriving controller cannot appear yet, for instance because its parent is off screen,
    // this does nothing and so does its end call below. It hears its calls later, when the parent
    // forwards them.
    if (arriving)
        arriving->beginAppearanceTransition(true, animated);
    if (leaving)
        leaving->endAppearanceTransition();
    if (arriving)
        arriving->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::visibleChildViewControllers() const
{
    std::vector<std::shared_ptr<ViewController>> visible;
    if (!view_)
        return visible;
    // Results keep the order in which the children were added, and frontIn() relies on that by
    // taking the last one.
    for (auto& child : children_) {
        if (child->view_ && !child->view_->isHidden() && child->view_.get() != view_.get() &&
            child->view_->isDescendantOfView(*view_))
            visible.push_back(child);
    }
    return visible;
}

Responder* ViewController::nextResponder() const
{
    if (view_) {
        if (auto superview = view_->superview())
            return superview.get();
    }
    if (auto parent = parent_.lock())
        return parent.get();
    if (auto presenter = presenting_.lock())
        return presenter.get();
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::frontIn(const Window& window)
{
    // Presentation is checked before containment at each step. If a stack inside the root
    // container shows S, and S presents M, the root holds M, so the first step goes straight to M.
    // A null root gives null.
    auto controller = window.rootViewController();
    while (controller) {
        if (auto presented = controller->presentedViewController()) {
            controller = presented;
            continue;
        }
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
            controller = navigation->topViewController();
            continue;
        }
        auto children = controller->visibleChildViewControllers();
        if (children.empty())
            break;
        controller = children.back();
    }
    return controller;
}

void ViewController::setAppearanceObserver(std::function<void(ViewController&)> observer)
{
    appearanceObserver() = std::move(observer);
}

std::string ViewController::className() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. The name includes
    // namespaces, as in "platform::ViewController"; if demangling fails, the mangled name is
    // returned instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

} // namespace platform
