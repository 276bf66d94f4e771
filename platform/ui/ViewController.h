#pragma once

#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Responder.h"
#include "platform/ui/StatusBarStyle.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class NavigationController;
class TabBarItem;
class Window;

// The platform's values. Every style but the "over" ones and Custom covers the presenter, which
// then disappears until the dismissal.
enum class ModalPresentationStyle {
    FullScreen = 0,
    PageSheet = 1,
    FormSheet = 2,
    CurrentContext = 3,
    Custom = 4,
    OverFullScreen = 5,
    OverCurrentContext = 6,
    Popover = 7,
};

enum class ModalTransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// A screen: it owns its root view (loaded on first access), sits in a tree of parent and child
// controllers and may present one controller modally. Always made with std::make_shared.
//
// Appearance. Each controller is Disappeared, Appearing, Appeared or Disappearing.
// beginAppearanceTransition(appearing, animated) calls viewWillAppear / viewWillDisappear and
// endAppearanceTransition() the matching did-call, each exactly once per transition: a call
// that would not change the state does nothing. Both forward to visibleChildViewControllers()
// after the controller's own call, so the leaf on screen is the last to hear viewDidAppear.
// A controller only starts to appear when it can be seen: its parent is appearing or appeared,
// or, without a parent, its view is in a window. So controllers outside any window get no calls.
//
// Who starts transitions: the window for its root, the navigation controller for the screens
// it pushes and pops, presentation for the presented controller and the one it covers. A
// hand-made container (a tab controller) adds its stacks with addChildViewController, answers
// visibleChildViewControllers() with the stack in front, and on a switch calls
// ViewController::transitionAppearance(oldStack, newStack, animated).
//
// Transitions complete at once whether animated or not; a completion of present or dismiss runs
// right after.
class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    ViewController() = default;
    ~ViewController() override;

    // Screens are built in code; a nib name is accepted and ignored. A screen with an
    // initWithNibNameBundle() of its own does more there (it joins a service's listeners), so
    // this plain one refuses to make it.
    template <class T = ViewController>
    static std::shared_ptr<T> initWithNibNameBundle(std::string_view nibName, std::string_view bundle)
    {
        static_assert(!requires { T::initWithNibNameBundle(); }, "the screen has an initWithNibNameBundle() of its own: call that");
        return std::make_shared<T>();
    }

    // The root view, made by loadView() and then viewDidLoad() on first access.
    std::shared_ptr<View> view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    // Life cycle. The default loadView makes a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    virtual void viewDidUnload() {}
    virtual void didReceiveMemoryWarning() {}

    const std::string& title() const { return title_; }
    // The bar of a stack this screen tops shows the new title at once.
    virtual void setTitle(const std::string& title);
    NavigationItem& navigationItem() { return navigationItem_; }

    // Orientation and status bar questions, with the platform's default answers.
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const { return InterfaceOrientationMaskAllButUpsideDown; }
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const
    {
        return InterfaceOrientation::Portrait;
    }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
    {
        return orientation == InterfaceOrientation::Portrait;
    }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    // Nothing is drawn, so there is nothing to refresh; kept for the screens that ask.
    void setNeedsStatusBarAppearanceUpdate() {}

    // What a tab controller shows for this screen.
    std::shared_ptr<TabBarItem> tabBarItem() const { return tabBarItem_; }
    void setTabBarItem(std::shared_ptr<TabBarItem> item) { tabBarItem_ = std::move(item); }

    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
    unsigned edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(unsigned edges) { edgesForExtendedLayout_ = edges; }

    // Containment. addChildViewController calls willMoveToParentViewController; the container
    // calls didMoveToParentViewController when it has placed the child's view.
    // removeFromParentViewController calls didMoveToParentViewController(nullptr).
    std::shared_ptr<ViewController> parentViewController() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(const std::shared_ptr<ViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(ViewController* parent) {}
    virtual void didMoveToParentViewController(ViewController* parent) {}
    // The nearest navigation controller among the ancestors; none once popped.
    std::shared_ptr<NavigationController> navigationController() const;

    // Presentation. The top controller of this one's tree presents (as on the platform); its
    // window gets the presented view on top of its subviews, full size. A tree that already
    // presents something presents nothing more (the call is logged and the completion dropped).
    // Dismissing works from the presenter, the presented controller or any of their children.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                               std::function<void()> completion = {});
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    // What this controller or an ancestor presents.
    std::shared_ptr<ViewController> presentedViewController() const;
    // Who presented this controller or its top ancestor.
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(ModalPresentationStyle style) { modalPresentationStyle_ = style; }
    ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }

    // Appearance (see the class comment).
    AppearanceState appearanceState() const { return appearanceState_; }
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    // One controller leaves and another arrives, in the platform's order: will-disappear,
    // will-appear, did-disappear, did-appear. Either may be null.
    static void transitionAppearance(const std::shared_ptr<ViewController>& leaving,
                                     const std::shared_ptr<ViewController>& arriving, bool animated);
    // The children whose views are on screen when this controller is: by default the children
    // whose views are visible inside this controller's view.
    virtual std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const;

    // The view's superview, else the parent, else the presenter.
    Responder* nextResponder() const override;

    // The screen in front of the window: what is presented over the rest, a stack's top, a
    // container's shown child, down to a controller that shows no child of its own.
    static std::shared_ptr<ViewController> frontIn(const Window& window);
    // The controller's class as the code names it ("QXLoginViewController"), so that tools can
    // say which screen shows.
    std::string className() const;
    // Tools (the screen tests' pictures): hears each controller that has just appeared, after its
    // viewDidAppear and its children's. Empty (the default): nothing is called.
    static void setAppearanceObserver(std::function<void(ViewController&)> observer);

private:
    bool canAppear() const;
    std::shared_ptr<ViewController> topAncestor();
    void dismissPresented(bool animated);

    std::shared_ptr<View> view_;
    std::string title_;
    NavigationItem navigationItem_;
    std::shared_ptr<TabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    unsigned edgesForExtendedLayout_ = 15;

    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;

    // The presenter owns what it presents.
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    ModalPresentationStyle modalPresentationStyle_ = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
    // Set on a presented controller that covered its presenter: where the presenter's view was,
    // so that the dismissal puts it back.
    bool coveredPresenter_ = false;
    std::weak_ptr<View> coveredSuperview_;
    size_t coveredIndex_ = 0;

    AppearanceState appearanceState_ = AppearanceState::Disappeared;
    bool transitionAnimated_ = false;
    std::vector<std::weak_ptr<ViewController>> forwardedChildren_;
};

} // namespace platform
