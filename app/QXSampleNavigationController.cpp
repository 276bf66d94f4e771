/*
 * Runs a stack that closes itself: a pop on the root dismisses the whole stack, and so does the
 * close button put on the root's bar. As its own delegate it also decides, for each screen about
 * to show, whether the bar is visible.
 */
#include "app/QXSampleNavigationController.h"

#include "app/QXScreen.h"

#include "platform/ui/BarButtonItem.h"

void QXSampleNavigationController::loadView()
{
    // Set before the base loads, so that a screen shown during loading already reaches the
    // delegate.
    setDelegate(std::dynamic_pointer_cast<QXSampleNavigationController>(shared_from_this()));
    platform::NavigationController::loadView();
    // The root's view has loaded with the stack's, so an item it sets for itself is there by now.
    if (!viewControllers().empty()) {
        offerClose(*viewControllers().front());
        updateNavigationBar();
    }
}

std::shared_ptr<platform::ViewController> QXSampleNavigationController::popViewControllerAnimated(bool animated)
{
    // With two or more screens this is a normal pop; with one the stack is dismissed, and null
    // says that no controller was popped.
    if (viewControllers().size() > 1)
        return platform::NavigationController::popViewControllerAnimated(animated);
    dismissViewControllerAnimated(animated);
    return nullptr;
}

void QXSampleNavigationController::navigationControllerWillShowViewControllerAnimated(platform::NavigationController& navigation,
                                                                                      platform::ViewController& controller,
                                                                                      bool animated)
{
    navigation.setNavigationBarHidden(dynamic_cast<QXScreen*>(&controller) != nullptr, animated);
}

void QXSampleNavigationController::offerClose(platform::ViewController& root)
{
    // A reference to the root's own slot, so the assignment below installs the button.
    auto& item = root.navigationItem().leftBarButtonItem;
    if (item)
        return;
    // The root's item would otherwise keep the stack alive that holds the root.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    item = platform::BarButtonItem::initWithTitleStyleTargetAction("关闭", platform::BarButtonItem::Style::Plain, this,
                                                                   [weakSelf](platform::BarButtonItem&) {
                                                                       if (auto self = weakSelf.lock())
                                                                           self->dismissViewControllerAnimated(true);
                                                                   });
}
