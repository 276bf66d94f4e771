#include "app/QXTabBarController.h"

namespace {
std::weak_ptr<QXTabBarController> sharedInstance;
}

std::shared_ptr<QXTabBarController> QXTabBarController::init()
{
    auto controller = std::make_shared<QXTabBarController>();
    sharedInstance = controller;
    return controller;
}

std::shared_ptr<QXTabBarController> QXTabBarController::share() { return sharedInstance.lock(); }
