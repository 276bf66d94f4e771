#include "app/AppDelegate.h"

#include "app/QXTabBarController.h"
#include "app/QXTrainingViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate()
{
    return std::dynamic_pointer_cast<AppDelegate>(platform::Application::shared().delegate());
}

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application&, const platform::Json&)
{
    if (!window_)
        window_ = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    window_->makeKeyAndVisible();
    auto root = std::make_shared<QXTrainingViewController>();
    window_->setRootViewController(platform::NavigationController::initWithRootViewController(root));
    return true;
}
