#pragma once

namespace platform {

class NavigationController;
class ViewController;

// Told around every push, pop and replacement of the stack, with the controller that ends up on
// top. The app's stacks use it to show their tab bar only on the root screen.
class NavigationControllerDelegate {
public:
    virtual ~NavigationControllerDelegate() = default;

    virtual void navigationControllerWillShowViewControllerAnimated(NavigationController& navigationController,
                                                                    ViewController& viewController, bool animated)
    {
    }
    virtual void navigationControllerDidShowViewControllerAnimated(NavigationController& navigationController,
                                                                   ViewController& viewController, bool animated)
    {
    }
};

} // namespace platform
