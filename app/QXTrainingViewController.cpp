#include "app/QXTrainingViewController.h"

#include "app/QXTabBarController.h"

void QXTrainingViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setTitle("训练");
}

void QXTrainingViewController::onClick(platform::Button& sender)
{
    if (auto tabBar = QXTabBarController::share(); tabBar && sender.tag() == 1)
        tabBar->setToTheRightdian();
}
