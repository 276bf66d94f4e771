#pragma once

#include "account/QXLoginSession.h"
#include "app/AppDelegate.h"
#include "app/QXNavigationController.h"
#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"
#include "chat/UserProfileManager.h"
#include "tests/support/AppTest.h"
#include "tools/sampleserver/SampleAccounts.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

#include <memory>
#include <string>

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
    // The sample user logged in on the server, and the login kept in the user defaults as the
    // login screen keeps it (no chat login, no user refresh): the session's token, kept in the
    // user's member below as well.
    std::string logInAs(SampleUser user)
    {
        const platform::Json payload = server().logInPayload(user);
        QXLoginSession::storeLoginState(payload);
        std::string token = platform::stringValue(platform::valueForKey(payload, "accessToken"));
        switch (user) {
        case SampleUser::Person: personToken = token; break;
        case SampleUser::Coach: coachToken = token; break;
        case SampleUser::Venue: venueToken = token; break;
        case SampleUser::Social: socialToken = token; break;
        }
        return token;
    }
    // The user the server keeps a session for under the token, empty for none: asked in the
    // process, so the request log stays the app's.
    static std::string sessionUser(const std::string& token)
    {
        const auto account = sampleserver::sampleAccountForToken(token);
        return account ? platform::stringValue(platform::valueForKey(account->userInfo, "userId")) : std::string();
    }
    std::shared_ptr<QXNavigationController> stack(int slot) const { return tabs->arrayView().at(slot); }
    std::shared_ptr<platform::ViewController> top(int slot) const { return stack(slot)->topViewController(); }
    platform::UserDefaults& defaults() { return platform::UserDefaults::standardUserDefaults(); }

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<QXTabBarController> tabs;
    // The session of each sample user's latest logInAs; empty before it.
    std::string personToken;
    std::string coachToken;
    std::string venueToken;
    std::string socialToken;
};
