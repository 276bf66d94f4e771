/*
 * Checks what happens to the chat login when it is taken over by another device, when the chat's
 * local store is damaged, and when logging is switched on. The fixture installs the sample
 * accounts and relay in the test server and points the app's settings at them before any launch.
 * Most tests then store an app login, launch, and wait for the chat client to report that it is
 * logged in. Where a test runs several cases or starts, it resets the shared objects in between,
 * since they outlive a launch. The last test opens the relay's own store directly, without an app.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BackendStore.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatStore.h"

#include <fstream>

using platform::Json;

namespace {

// The launched app against the sample server's relay, as qxapp runs it.
class LostLoginOverRelayTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        sampleserver::installSampleAccounts(server().server());
        sampleserver::SampleChat::install(server().server(), home() + "/relay");
        // These settings have to be in place before launch, when the app sets up its chat client
        // and backend; the address is known only once the test server runs.
        for (const auto& [key, value] : {std::pair{"chat_server_url", server().baseUrl()}, {"chat_app_key", std::string("qx#app")},
                                         {"backend_app_id", std::string("a")}, {"backend_client_key", std::string("k")}})
            platform::Settings::set(key, value);
        // The key carries the app's version, so it is built from the bundle and keeps matching
        // when the version changes.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }
    // The person logged in to the app server, the login state stored as a login screen does.
    std::string appLogin()
    {
        // The token is read back from the defaults and not from the reply, so a caller gets the
        // value the app itself will use.
        const Json reply = server().get("/wapi/login/token", {{"phoneNum", "86-13800000001"}, {"passWord", "person123"}, {"type", "0"}});
        QXLoginSession::storeLoginState(platform::valueForKey(reply, "data"));
        return defaults().stringForKey("accessToken");
    }
    // Gives the last of the visible alerts, or null when there is none, which lets a runUntil
    // condition poll it safely before an alert exists.
    std::shared_ptr<platform::AlertView> frontAlert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    Json peerPoll(const std::string& token)
    {
        return server().get("/chat/poll", {{"token", token}, {"after", "0"}, {"wait", "0"}});
    }
};

} // namespace

TEST_F(LostLoginOverRelayTest, ALoginElsewhereShowsTheAlertAndLoggingInAgainTakesTheChatBack)
{
    // The login state is stored before the launch, so the app starts with a person already logged
    // in to the app server.
    const std::string accessToken = appLogin();
    launch();
    QXLoginSession::loginWithUsernamePassword("10001", "10001");
    ASSERT_TRUE(runUntil([] { return platform::ChatClient::shared().isLoggedIn(); }));

    // The same user on another device.
    const Json other = server().post("/chat/login",
                                     SampleServerHarness::queryText({{"username", "10001"}, {"passWord", platform::md5Hex("10001")},
                                                                     {"accessToken", accessToken}}),
                                     "application/x-www-form-urlencoded");
    const std::string otherToken = platform::stringValue(platform::valueForKey(other, "token"));
    ASSERT_FALSE(otherToken.empty());
    ASSERT_TRUE(runUntil([&] { return frontAlert() != nullptr; }));
    EXPECT_EQ(frontAlert()->message(), "您的账号在其他设备上登录！");
    EXPECT_FALSE(platform::ChatClient::shared().isLoggedIn());

    // The alert's first button starts a new chat login with the stored app login. That login in
    // turn ends the other device's session.
    platform::finger::tap(*frontAlert()->buttonAtIndex(0));
    ASSERT_TRUE(runUntil([] { return platform::ChatClient::shared().isLoggedIn(); }));
    const Json ended = peerPoll(otherToken);
    // A poll with the displaced token is refused and names the reason, which shows that the
    // takeover works in both directions.
    EXPECT_EQ(platform::intValue(platform::valueForKey(ended, "code")), 1006);
    EXPECT_EQ(platform::stringValue(platform::valueForKey(ended, "reason")), "other_device");
    EXPECT_EQ(defaults().stringForKey("accessToken"), accessToken) << "the app's own login is untouched";
}

// The chat's own store damaged (no database, or cut to nothing) while the app's login stands: it
// remembers no one, so on that start chat logs in with the app's login and a message goes out;
// the next start logs in by itself, as any start does.
TEST_F(LostLoginOverRelayTest, ADamagedChatStoreLeavesChatWorkingOnThatStartAndTheNext)
{
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"no database", "this is no database, not even close, and long enough to tell it"},
        {"empty", ""},
    };
    auto& chat = platform::ChatClient::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string accessToken = appLogin();
        const std::string store = home() + "/Library/chat/chat.sqlite";
        // The folder must be made first, since nothing has launched yet in this home to create it.
        // The damaged file has to be there before launch, when the client opens its store.
        ASSERT_TRUE(platform::FileManager::createDirectory(home() + "/Library/chat"));
        ASSERT_TRUE(platform::FileManager::writeFile(store, c.bytes));

        launch();
        ASSERT_TRUE(runUntil([&] { return chat.isLoggedIn(); })) << "logged in on that start";
        // The last login request carries the name and the app's access token, so the chat login
        // was built from the app's state and not from the damaged store.
        const auto logins = server().server().requestsTo("/chat/login");
        ASSERT_FALSE(logins.empty());
        EXPECT_EQ(logins.back().value("username"), "10001");
        EXPECT_EQ(logins.back().value("accessToken"), accessToken) << "with the app's own login";
        EXPECT_TRUE(chat.isAutoLoginEnabled());
        auto message =
            chat.asyncSendMessage(platform::ChatMessage::create("10002", {platform::ChatMessageBody::textBody("在吗")}));
        ASSERT_TRUE(runUntil([&] { return message->deliveryState == platform::ChatDeliveryState::Delivered; }));

        // The next start, on the store made anew.
        platform::Application::shared().terminate();
        // The shared application, chat client and defaults would carry their memory over into the
        // next start. Resetting them leaves only what is on disk, as a new process would find it.
        platform::Application::shared().resetForTesting();
        chat.resetForTesting();
        defaults().resetForTesting();
        // The request log is emptied here so that the checks below see only the second start: a
        // resumed session and no new login.
        server().server().clearLog();
        launch();
        ASSERT_TRUE(runUntil([&] { return chat.isLoggedIn(); })) << "logged in on the next start";
        EXPECT_TRUE(server().server().requestsTo("/chat/login").empty()) << "by itself, as any start";
        EXPECT_FALSE(server().server().requestsTo("/chat/resume").empty());
        TearDown();
        SetUp();
    }
}

TEST_F(LostLoginOverRelayTest, TheLaunchSetsTheProfilesAccessRule)
{
    launch();
    const auto acl = platform::BackendStore::shared().defaultACL();
    EXPECT_TRUE(acl.publicReadAccess());
    EXPECT_FALSE(acl.publicWriteAccess());
    EXPECT_TRUE(acl.toJson().contains("*"));
    // The one entry is "*", the rule for everybody, which allows reading but not writing. A
    // logged-in chat user would add a second entry.
    EXPECT_EQ(acl.toJson().size(), 1u) << "no current user while nobody is logged in to chat";
}

TEST_F(LostLoginOverRelayTest, TheConsoleLogIsOffUnlessSetAndNeverShowsThePassword)
{
    for (bool on : {false, true}) {
        platform::Settings::set("chat_console_log", on ? "1" : "0");
        // The capture starts before the logins so that their lines are included. The login line
        // must appear exactly when the setting is on, while the digest sent as the password must
        // be missing both times.
        platform::Log::startCapture();
        appLogin();
        launch();
        QXLoginSession::loginWithUsernamePassword("10001", "10001");
        ASSERT_TRUE(runUntil([] { return platform::ChatClient::shared().isLoggedIn(); }));
        EXPECT_EQ(platform::Log::capturedContains("chat: login 10001"), on);
        EXPECT_FALSE(platform::Log::capturedContains(platform::md5Hex("10001")));
        TearDown();
        SetUp();
    }
}

TEST(SampleChatStoreTest, ADamagedRelayFileLeavesTheRelayWorkingInMemoryAndSaysSo)
{
    TemporaryHome home;
    platform::Log::startCapture();
    const std::string folder = home / "relay";
    platform::FileManager::createDirectory(folder);
    // The stream is a temporary, so it is closed and its text is on disk at the end of this
    // statement, before the store opens the file.
    std::ofstream(folder + "/chat-relay.sqlite") << "this is no database, not even close, and long enough to tell";
    auto store = sampleserver::SampleChatStore::open(folder);
    ASSERT_TRUE(store);
    EXPECT_TRUE(platform::Log::capturedContains("keeping messages in memory"));
    const std::string token = store->startSession("10001");
    // A session that can be started and looked up again shows that the store in memory really
    // works, beyond merely having opened.
    EXPECT_EQ(store->userOfSession(token), std::optional<std::string>("10001"));
    std::ifstream kept(folder + "/chat-relay.sqlite");
    std::string first;
    std::getline(kept, first);
    // A search that may match only at position 0 is a test for the prefix, so the first line must
    // still begin with the damaged text.
    EXPECT_EQ(first.rfind("this is no database", 0), 0u) << "the damaged file is left as it was";
    platform::Log::stopCapture();
}
