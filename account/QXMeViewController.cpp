#include "account/QXMeViewController.h"

#include "app/QXTabBarController.h"

namespace {
std::weak_ptr<QXMeViewController> sharedMe;
}

std::shared_ptr<QXMeViewController> QXMeViewController::share() { return sharedMe.lock(); }

void QXMeViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    sharedMe = std::static_pointer_cast<QXMeViewController>(shared_from_this());
    setTitle("我");
}

void QXMeViewController::onClick(platform::Button& sender)
{
    if (auto tabBar = QXTabBarController::share(); tabBar && sender.tag() == 1)
        tabBar->setToTheRightdian();
}
