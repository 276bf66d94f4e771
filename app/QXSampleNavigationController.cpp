#include "app/QXSampleNavigationController.h"

#include "app/QXScreen.h"

void QXSampleNavigationController::loadView()
{
    setDelegate(std::dynamic_pointer_cast<QXSampleNavigationController>(shared_from_this()));
    platform::NavigationController::loadView();
}

void QXSampleNavigationController::navigationControllerWillShowViewControllerAnimated(platform::NavigationController& navigation,
                                                                                      platform::ViewController& controller,
                                                                                      bool animated)
{
    navigation.setNavigationBarHidden(dynamic_cast<QXScreen*>(&controller) != nullptr, animated);
}
