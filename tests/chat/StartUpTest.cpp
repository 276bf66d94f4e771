/*
 * Launches the app under prepared conditions and checks what follows for chat: automatic login,
 * push binding, the logging of push payloads, the controller reported as current and the profiles
 * kept locally. Where a test depends on stored state, it fills the stores first, calls launch(),
 * and then drains the main run loop so that queued answers arrive. Whatever is asserted before the
 * drain is the state while the login is still pending. The chat client, settings and alerts are
 * shared singletons, so tests that loop over cases run TearDown and SetUp between them.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "chat/UserProfileEntity.h"
#include "chat/UserProfileManager.h"
#include "platform/services/BackendObject.h"
#include "platform/services/BackendStore.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/ui/AlertView.h"

using platform::Json;

namespace {

class ChatStartUpTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // rememberUser registers with this same key, so the two literals have to change together.
        platform::Settings::set("chat_app_key", "qx#app");
    }
    platform::ChatClient& chat() { return platform::ChatClient::shared(); }
    // A user logged in to chat with automatic login on, then the app quit: what the next
    // launch finds in the chat store.
    void rememberUser(const std::string& user)
    {
        chat().registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        bool done = false;
        // The callback writes to a local by reference, so runUntil waits for the answer before
        // going on. A failed ASSERT_TRUE in this helper leaves only the helper, not the test that
        // called it.
        chat().asyncLoginWithUsernamePassword(user, "x", [&](const Json&, const auto&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        // Turned on after the login has answered and before the reset, so that the next launch
        // finds both the user and the flag.
        chat().setIsAutoLoginEnabled(true);
        chat().resetForTesting();
        platform::RunLoop::main().drain();
    }
    std::vector<bool> loginStates;
    void recordLoginStates()
    {
        // Registered under this fixture as the observer, which is the handle TearDown uses to
        // remove it. A test that loops has to call this again after each SetUp.
        platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [this](const platform::Notification& note) {
            loginStates.push_back(platform::boolObject(note));
        });
    }
    void TearDown() override
    {
        // The lambda captures the fixture, so it is removed before the base class tears down and
        // before the fixture is destroyed.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        LaunchedAppTest::TearDown();
    }
};

} // namespace

// Each case looks at the launch twice: right after launch(), with the login pending, and after the
// drain. For the failing case the profile store is started at first and both loads are recorded;
// then the answer 1004 posts a single false and the store is no longer started.
TEST_F(ChatStartUpTest, AutomaticLoginDecidesTheProfileStoreAtLaunchAndLoadsTheLocalData)
{
    struct Case {
        const char* what;
        bool remembered;
        std::optional<int> failure; // the automatic login's answer
        bool startedAtLaunch;
        std::vector<std::string> loads;
        bool loggedIn;
        std::vector<bool> states;
    };
    // A login that works posts no loginStateChange here, hence its empty states. Both remembered
    // cases expect the same two loads in the same order, import before load, whatever the login
    // answers.
    const Case cases[] = {
        {"no automatic login", false, std::nullopt, false, {}, false, {}},
        {"automatic login that works", true, std::nullopt, true, {"import 10001", "load 10001"}, true, {}},
        {"automatic login that fails", true, 1004, true, {"import 10001", "load 10001"}, false, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remembered)
            rememberUser("10001");
        // Set after rememberUser, whose own login would otherwise be the next one and use up the
        // failure.
        if (c.failure)
            chat().control().failNextLogin(*c.failure);
        // Observing starts before launch() so that a state posted during the launch is recorded
        // too.
        recordLoginStates();
        launch();
        // Before the automatic login has answered.
        EXPECT_EQ(UserProfileManager::sharedInstance().isStarted(), c.startedAtLaunch);
        EXPECT_FALSE(chat().isLoggedIn());
        platform::RunLoop::main().drain();
        EXPECT_EQ(chat().isLoggedIn(), c.loggedIn);
        EXPECT_EQ(chat().control().databaseLoads(), c.loads);
        EXPECT_EQ(loginStates, c.states);
        if (c.failure)
            EXPECT_FALSE(UserProfileManager::sharedInstance().isStarted()) << "a failed login clears the profile store";
        EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "no alert either way";
        // The loop keeps one fixture object, so recorded states would otherwise carry over into
        // the next case.
        loginStates.clear();
        // Gives each case a fresh app. The SetUp after the last case leaves something for the
        // framework's own TearDown to take down.
        TearDown();
        SetUp();
    }
}

TEST_F(ChatStartUpTest, OnlyAFailedPushBindingShowsTheBindingAlert)
{
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "fails" : "binds");
        launch();
        // Armed after the launch and before the token arrives, because receiving the token is what
        // starts the binding.
        if (fails)
            chat().control().failDeviceBinding(3001);
        platform::Application::shared().receiveDeviceToken("device-token");
        platform::RunLoop::main().drain();
        const auto alerts = platform::AlertView::visibleAlerts();
        if (!fails) {
            EXPECT_TRUE(alerts.empty());
        } else {
            // An ASSERT rather than an EXPECT, since the lines below index the first alert.
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), "");
            EXPECT_EQ(alerts[0]->message(), "推送绑定失败，新消息将无法提醒");
            EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "OK");
        }
        TearDown();
        SetUp();
    }
}

// One payload is expected in the log in three forms: a line with readable characters, a line with
// the escapes as received, and a summary of the single fields. The value of accessToken may appear
// in none of them.
TEST_F(ChatStartUpTest, PushPayloadsOnlyReachTheLogMasked)
{
    launch();
    const Json payload{{"aps", {{"alert", "新消息"}, {"badge", 3}, {"sound", "default"}}},
                       {"customizeField1", "x1"},
                       {"accessToken", "secret-token-123"}};
    // The payload carries badge 3, yet receiving it must leave the icon's number as it was.
    const int badgeBefore = platform::Application::shared().applicationIconBadgeNumber();
    delegate->applicationDidReceiveRemoteNotification(platform::Application::shared(), payload);
    EXPECT_TRUE(platform::Log::capturedContains("收到通知:{"));
    EXPECT_TRUE(platform::Log::capturedContains("新消息")) << "readable characters in the first line";
    EXPECT_TRUE(platform::Log::capturedContains("-----{"));
    EXPECT_TRUE(platform::Log::capturedContains("\\u65b0\\u6d88\\u606f")) << "the payload as received keeps its escapes";
    EXPECT_TRUE(platform::Log::capturedContains("content =[新消息], badge=[3], sound=[default], customize field =[x1]"));
    EXPECT_FALSE(platform::Log::capturedContains("secret-token-123"));
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), badgeBefore);
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty());

    // An empty object and a null Json both give no text, which the log line further down shows as
    // (null).
    EXPECT_EQ(AppDelegate::logDic(Json::object()), std::nullopt);
    EXPECT_EQ(AppDelegate::logDic(Json()), std::nullopt);
    bool completed = false;
    delegate->applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        platform::Application::shared(), Json::object(), [&](platform::BackgroundFetchResult result) {
            // Stays false both when the handler is never called and when it is called with another
            // result, so one flag checks the two.
            completed = result == platform::BackgroundFetchResult::NoData;
        });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(platform::Log::capturedContains("收到通知:(null)"));
}

TEST_F(ChatStartUpTest, TheCurrentControllerIsTheOneInFrontOfTheNormalWindow)
{
    launch();
    EXPECT_EQ(AppDelegate::getCurrentVC(), tabs) << "the root's view is the window's last subview";
    // A window above the normal level (an alert's) is passed over for the first normal one.
    auto raised = std::make_shared<platform::Window>(platform::Rect(0, 0, 375, 667));
    raised->setWindowLevel(2000);
    auto owner = std::make_shared<platform::ViewController>();
    raised->setRootViewController(owner);
    raised->makeKeyAndVisible();
    // The raised window is the key window, yet the lookup still answers tabs: the window level
    // decides, not key status. Once its level drops to 0, the raised window's own root is the
    // answer.
    EXPECT_EQ(platform::Application::shared().keyWindow(), raised);
    EXPECT_EQ(AppDelegate::getCurrentVC(), tabs);
    raised->setWindowLevel(0);
    EXPECT_EQ(AppDelegate::getCurrentVC(), owner);
}

TEST_F(ChatStartUpTest, TheProfilesKeptByTheLastRunShowWhileTheAutomaticLoginIsUnderWay)
{
    rememberUser("10001");
    {
        // What the last run kept of a buddy's profile, under the chat user's own name.
        platform::Settings::set("backend_app_id", "app-id");
        platform::Settings::set("backend_client_key", "client-key");
        platform::BackendStore::shared().enableLocalDatastore();
        platform::BackendStore::shared().setApplicationIdClientKey("app-id", "client-key");
        auto record = platform::BackendObject::objectWithClassName("chatuser");
        record->setObjectId("p10002");
        record->setObject("username", "10002");
        record->setObject("nickname", "李师傅");
        // Pinned under the chat user's name, "10001", while the record itself describes the buddy
        // "10002".
        ASSERT_TRUE(platform::BackendStore::shared().pinAll({record}, "10001"));
        // Drops the running store before launch, so the profile found later has to come from what
        // was pinned.
        platform::BackendStore::shared().resetForTesting();
    }
    launch();
    EXPECT_FALSE(chat().isLoggedIn()) << "the automatic login has not answered yet";
    EXPECT_EQ(platform::stringValue(platform::valueForKey(chat().loginInfo(), "username")), "10001");
    // The profile is loaded asynchronously, so the test polls for it; the ASSERT also guards the
    // dereference below.
    ASSERT_TRUE(runUntil([] { return UserProfileManager::sharedInstance().getUserProfileByUsername("10002") != nullptr; }));
    EXPECT_EQ(UserProfileManager::sharedInstance().getUserProfileByUsername("10002")->nickname, "李师傅");
    EXPECT_EQ(UserProfileManager::sharedInstance().getNickNameWithUsername("10002"), "李师傅");
}
