#include "social/QXHomePageViewController.h"

#include "app/QXGuidePageViewController.h"
#include "app/QXTabBarController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace {
std::weak_ptr<QXHomePageViewController> sharedHome;
}

std::shared_ptr<QXHomePageViewController> QXHomePageViewController::share() { return sharedHome.lock(); }

void QXHomePageViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    sharedHome = std::static_pointer_cast<QXHomePageViewController>(shared_from_this());
    setTitle("首页");

    const std::string guideKey = platform::format("firstStart%@", platform::Bundle::shortVersionString());
    if (!platform::UserDefaults::standardUserDefaults().boolForKey(guideKey)) {
        if (auto navigation = navigationController())
            navigation->pushViewController(std::make_shared<QXGuidePageViewController>(), false);
    }
}

void QXHomePageViewController::onClick(platform::Button& sender)
{
    if (auto tabBar = QXTabBarController::share(); tabBar && sender.tag() == 1)
        tabBar->setToTheRightdian();
}

void QXHomePageViewController::moveTotheShow()
{
    segment_ = 1;
    ++showsReloads_;
}
