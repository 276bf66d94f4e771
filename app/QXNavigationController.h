#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationControllerDelegate.h"

// The navigation stack of each tab: the tab bar shows only while the stack shows its root.
class QXNavigationController : public platform::NavigationController, public platform::NavigationControllerDelegate {
public:
    void loadView() override;
    void navigationControllerWillShowViewControllerAnimated(platform::NavigationController& navigation,
                                                            platform::ViewController& controller, bool animated) override;
};
