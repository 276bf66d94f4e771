#include "social/QXMessageViewController.h"

#include "app/QXTabBarController.h"

namespace {
std::weak_ptr<QXMessageViewController> sharedMessages;
}

std::shared_ptr<QXMessageViewController> QXMessageViewController::share() { return sharedMessages.lock(); }

void QXMessageViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    sharedMessages = std::static_pointer_cast<QXMessageViewController>(shared_from_this());
    setTitle("消息");
}

void QXMessageViewController::onClick(platform::Button& sender)
{
    if (auto tabBar = QXTabBarController::share(); tabBar && sender.tag() == 1)
        tabBar->setToTheRightdian();
}
