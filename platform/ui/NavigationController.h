#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationControllerDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

// A stack of screens. Its view holds the top screen's view and, unless hidden, the navigation
// bar over it, showing the top screen's item (the app's own screens hide it and draw their own
// header). A screen whose extended-layout edges leave out the top starts below the bar; others
// lie under it, full size. Screens on the stack are its children,
// so each knows its navigationController(); a popped screen loses it once its disappearance has
// run. While the stack is on screen a change runs, in order: the delegate's will-show, the old
// top's viewWillDisappear, the new top's viewWillAppear, the views swapped, viewDidDisappear,
// viewDidAppear, the delegate's did-show. Off screen only the delegate calls run.
class NavigationController : public ViewController {
public:
    template <class T = NavigationController>
    static std::shared_ptr<T> initWithRootViewController(const std::shared_ptr<ViewController>& root)
    {
        auto navigation = std::make_shared<T>();
        if (root)
            navigation->setViewControllers({root}, false);
        return navigation;
    }

    // [0] is the root.
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    // Replaces the stack (nulls and repeats dropped; an empty list is ignored).
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // What is presented over the stack, else the top.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller already on the stack, or a navigation controller, is not pushed (logged).
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The popped controller; the root never pops (null).
    virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(bool animated);
    // A controller that is not on the stack: nothing happens and nothing is returned.
    std::vector<std::shared_ptr<ViewController>> popToViewControllerAnimated(const std::shared_ptr<ViewController>& controller,
                                                                             bool animated);

    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated);
    // Made with the view.
    std::shared_ptr<NavigationBar> navigationBar() const { return navigationBar_; }
    // Shows the top screen's item again (after the screen changed its title or items).
    void updateNavigationBar();

    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NavigationControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The swipe back from the left edge: when recognised (its delegate may refuse) it pops the top
    // screen, animated, unless only the root is left.
    std::shared_ptr<GestureRecognizer> interactivePopGestureRecognizer();

    void loadView() override;
    std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const override;

private:
    void updateTop(bool animated, const std::vector<std::shared_ptr<ViewController>>& removed);
    void showTopView();

    std::vector<std::shared_ptr<ViewController>> stack_;
    // The controller whose appearance follows the stack's: the top as last shown.
    std::weak_ptr<ViewController> shownTop_;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    std::shared_ptr<GestureRecognizer> popGesture_;
    std::shared_ptr<NavigationBar> navigationBar_;
    bool navigationBarHidden_ = false;
};

} // namespace platform
