/*
 * Makes the stack its own delegate, so that each time it is about to show a screen it can hide or
 * show the shared tab bar.
 */
#include "app/QXNavigationController.h"

#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"

void QXNavigationController::loadView()
{
    // Its own delegate before the root loads: a root may push at once (the first-start guide).
    setDelegate(std::dynamic_pointer_cast<QXNavigationController>(shared_from_this()));
    platform::NavigationController::loadView();
}

void QXNavigationController::navigationControllerWillShowViewControllerAnimated(platform::NavigationController& navigation,
                                                                                platform::ViewController& controller, bool)
{
    auto tabBarController = QXTabBarController::share();
    if (!tabBarController || !tabBarController->tabBar())
        return;
    // The root is recognised by address, as the first controller of the stack; an empty stack
    // counts as not showing it.
    const bool isRoot = !navigation.viewControllers().empty() && navigation.viewControllers().front().get() == &controller;
    tabBarController->tabBar()->setHidden(!isRoot);
}
