#pragma once

#include "account/QXLoginSession.h"
#include "app/AppDelegate.h"
#include "app/QXNavigationController.h"
#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"
#include "chat/UserProfileManager.h"
#include "tests/support/AppTest.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatProfiles.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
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
    // The person launched past the first-start guide and logging in to the chat of the sample
    // server's own relay, with the chat profiles beside it, as the README's chat walks begin.
    void launchPersonOnRelay()
    {
        sampleserver::installSampleAccounts(server().server());
        auto relay = sampleserver::SampleChat::install(server().server(), home() + "/relay");
        sampleserver::SampleChatProfiles::install(server().server(), relay);
        for (const auto& [key, value] : {std::pair{"chat_server_url", server().baseUrl()}, {"chat_app_key", std::string("qx#app")},
                                         {"backend_server_url", server().baseUrl()}, {"backend_app_id", std::string("a")},
                                         {"backend_client_key", std::string("k")}})
            platform::Settings::set(key, value);
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        const platform::Json reply =
            server().get("/wapi/login/token", {{"phoneNum", "86-13800000001"}, {"passWord", "person123"}, {"type", "0"}});
        QXLoginSession::storeLoginState(platform::valueForKey(reply, "data"));
        launch();
        QXLoginSession::loginWithUsernamePassword("10001", "10001");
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
