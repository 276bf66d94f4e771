#pragma once

#include "app/AppDelegate.h"
#include "app/QXNavigationController.h"
#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"
#include "chat/UserProfileManager.h"
#include "tests/support/AppTest.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

#include <memory>

// The app launched through its delegate, as qxapp starts it. The home tab's discover lists are
// empty, so that its pictures load nothing beside what a test asks for; the home tab's own tests
// serve lists of their own.
class LaunchedAppTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        UserProfileManager::sharedInstance().clearProfileStore();
        for (const char* path : {"/wapi/homepage/ad", "/wapi/homepage/found"})
            server().server().setReply("GET", path, sampleserver::SampleReply::answer(0, "成功", platform::Json::array()));
    }
    void launch()
    {
        platform::Application::shared().launch(std::make_shared<AppDelegate>(), platform::Json::object());
        delegate = AppDelegate::sharedAppDelegate();
        tabs = QXTabBarController::share();
    }
    void logIn(const std::string& token = "tok")
    {
        platform::UserDefaults::standardUserDefaults().setString("accessToken", token);
    }
    std::shared_ptr<QXNavigationController> stack(int slot) const { return tabs->arrayView().at(slot); }
    std::shared_ptr<platform::ViewController> top(int slot) const { return stack(slot)->topViewController(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<QXTabBarController> tabs;
};
