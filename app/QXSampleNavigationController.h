#pragma once

#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationControllerDelegate.h"

// The stack the driver opens a sample chat screen in. Its bar shows over the sample screens; a
// screen of the app's own (the chat a list opens) draws its own header and hides the bar, so the
// bar comes back whenever a sample screen shows again. The bar shows each screen's title; on the
// root, a 关闭 button on the left closes the stack as the driver's back does, unless the screen
// put an item of its own there; the root's own back button then closes the stack, as nothing is
// left to go back to.
class QXSampleNavigationController : public platform::NavigationController, public platform::NavigationControllerDelegate {
public:
    void loadView() override;
    std::shared_ptr<platform::ViewController> popViewControllerAnimated(bool animated) override;
    void navigationControllerWillShowViewControllerAnimated(platform::NavigationController& navigation,
                                                            platform::ViewController& controller, bool animated) override;

private:
    void offerClose(platform::ViewController& root);
};
