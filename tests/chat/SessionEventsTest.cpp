/*
 * Raises events of the simulated chat service in a launched app and checks what the user sees and
 * hears: badges, sounds, local notifications, alerts and short hints. Events go in through
 * chat().control() and are handled on the main run loop, so the checks follow a drain or a
 * runUntil(). Time moves by advance(), which makes the ringing interval and the life of a hint
 * testable without waiting. Tests that need a new app for each case call TearDown() and SetUp()
 * themselves inside their loop.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginViewController.h"
#include "app/QXTabBar.h"
#include "platform/av/SystemSound.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"

using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::ChatType;
using platform::Json;

namespace {

class SessionEventsTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The list of played sounds is shared by the whole process, so it is emptied before and
        // after each test.
        platform::SystemSound::resetForTesting();
        platform::Settings::set("chat_app_key", "qx#app");
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }
    void TearDown() override
    {
        platform::SystemSound::resetForTesting();
        LaunchedAppTest::TearDown();
    }
    // The app launched with a logged-in user whose chat login went through.
    void launchLoggedIn(const std::string& userId = "10001")
    {
        // The user id is written after logIn() and before launch(), so the app starts with the id
        // the test asked for.
        logIn();
        defaults().setString("userId", userId);
        launch();
        bool done = false;
        // The password is the MD5 of the user id, the same one the app is expected to use when it
        // logs in again after a lost login. The answer comes later, hence the flag and the wait;
        // the drain afterwards lets the events of this login run out before the test begins.
        chat().asyncLoginWithUsernamePassword(userId, platform::md5Hex(userId), [&](const Json&, const auto&) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        platform::RunLoop::main().drain();
    }
    platform::ChatClient& chat() { return platform::ChatClient::shared(); }
    // The client must accept the message, and the drain carries it to the app, so a caller can
    // check the effects on the next line. A failed ASSERT leaves only this helper, not the test
    // that called it.
    void receive(ChatMessage message)
    {
        ASSERT_TRUE(chat().control().receiveMessage(std::move(message)));
        platform::RunLoop::main().drain();
    }
    // Sets only the sender and one text body. A test that needs a group message adds the chat type
    // and the conversation itself.
    static ChatMessage textFrom(const std::string& from, const std::string& text)
    {
        ChatMessage message;
        message.from = from;
        message.bodies = {ChatMessageBody::textBody(text)};
        return message;
    }
    // Looked up by tag on each call, so no label of an earlier launch is kept. It is null when the
    // tagged view is missing or is no label.
    std::shared_ptr<platform::Label> badge() const
    {
        return std::dynamic_pointer_cast<platform::Label>(tabs->tabBar()->viewWithTag(QXTabBar::kBadgeTag));
    }
    const std::vector<platform::LocalNotification>& notifications()
    {
        return platform::Application::shared().scheduledLocalNotifications();
    }
    // The alert shown last is the one in front; null when none is visible, which lets runUntil()
    // wait for one.
    std::shared_ptr<platform::AlertView> frontAlert()
    {
        const auto alerts = platform::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
};

} // namespace

TEST_F(SessionEventsTest, TheUnreadSumReachesTheTabAndTheIconCappedAt99)
{
    struct Case {
        int unread;
        bool hidden;
        const char* tab;
        int icon;
    };
    // The tab shows the number up to 99 and "99+" beyond it, while the icon stops at 99. At zero
    // the tab badge is hidden, though its text still becomes "0". The totals must not fall from
    // row to row, as each step can only add unread messages.
    const Case cases[] = {{0, true, "0", 0}, {9, false, "9", 9}, {10, false, "10", 10}, {99, false, "99", 99},
                          {100, false, "99+", 99}, {150, false, "99+", 99}};
    launchLoggedIn();
    int total = 0;
    int chatter = 0;
    for (const Case& c : cases) {
        // Each step adds one conversation that holds the difference to the previous total: 0, 9,
        // 1, 89, 1 and 50 unread add up to 0, 9, 10, 99, 100 and 150. The names p1, p2 and so on
        // keep the conversations apart, so the badge has to show a sum over all of them.
        ASSERT_TRUE(chat().control().addConversation("p" + std::to_string(++chatter), ChatType::Chat, c.unread - total));
        total = c.unread;
        platform::RunLoop::main().drain();
        EXPECT_EQ(badge()->isHidden(), c.hidden) << c.unread;
        EXPECT_EQ(badge()->text(), c.tab) << c.unread;
        EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), c.icon) << c.unread;
    }
    // Logged out of the app: the count events leave both badges alone.
    defaults().setString("accessToken", "");
    ASSERT_TRUE(chat().control().addConversation("late", ChatType::Chat, 5));
    platform::RunLoop::main().drain();
    EXPECT_EQ(badge()->text(), "99+");
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 99);
}

TEST_F(SessionEventsTest, NewMessagesRingAtMostEveryThreeSecondsAsMSGgAndTheAppStateSay)
{
    struct Case {
        std::optional<bool> msgG; // missing, NO, YES
        bool active;
        std::vector<std::string> sounds;
        std::vector<std::string> notificationSounds; // scheduled notifications, their sounds
    };
    const std::string ring = "in.caf";
    const std::string sound = platform::LocalNotificationDefaultSoundName;
    // Three messages arrive in each case. In the foreground the first and third ring and vibrate
    // and the second does neither. In the background each one schedules a notification, the second
    // without a sound, and nothing is played directly. With MSG_g at NO there are neither sounds
    // nor notifications, and a missing key counts as YES.
    const Case cases[] = {
        {std::nullopt, true, {ring, "vibrate", ring, "vibrate"}, {}},
        {false, true, {}, {}},
        {true, true, {ring, "vibrate", ring, "vibrate"}, {}},
        {std::nullopt, false, {}, {sound, "", sound}},
        {false, false, {}, {}},
        {true, false, {}, {sound, "", sound}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.msgG ? (*c.msgG ? "YES" : "NO") : "missing") + (c.active ? " active" : " background"));
        platform::SystemSound::resetForTesting();
        launchLoggedIn();
        // Set or removed after the launch and before the first message, so the value under test is
        // the one in force when the messages come in.
        if (c.msgG)
            defaults().setBool("MSG_g", *c.msgG);
        else
            defaults().removeObjectForKey("MSG_g");
        if (!c.active)
            platform::Application::shared().enterBackground();
        // Leaves only the notifications of the three messages below to be counted.
        platform::Application::shared().cancelAllLocalNotifications();
        EXPECT_FALSE(tabs->lastPlaySoundDate()) << "the first message always passes";
        // The messages come at 0, 2.9 and 3.0 seconds. The second is too early and is skipped. The
        // third passes because the interval is counted from the first: a skipped message does not
        // move the date, or only 0.1 seconds would have gone by.
        receive(textFrom("10002", "一"));
        advance(2.9);
        receive(textFrom("10002", "二"));
        advance(0.1);
        receive(textFrom("10002", "三"));
        EXPECT_EQ(platform::SystemSound::played(), c.sounds);
        std::vector<std::string> scheduled;
        // A silent notification is kept in the list as an empty name, so the comparison covers the
        // number of notifications as well as their sounds.
        for (const auto& notification : notifications())
            scheduled.push_back(notification.soundName);
        EXPECT_EQ(scheduled, c.notificationSounds);
        EXPECT_TRUE(platform::Log::capturedContains("skip ringing & vibration")) << "the second is inside the floor";
        EXPECT_EQ(defaults().objectForKey("MSG_g"), Json(c.msgG.value_or(true))) << "missing is written as YES";
        EXPECT_TRUE(tabs->lastPlaySoundDate()) << "the floor moves even when nothing may ring";
        platform::Application::shared().becomeActive();
        // The next case needs an app that has not rung yet, so the fixture is taken down and set
        // up again. Ending on SetUp() keeps the calls paired, as the test framework calls
        // TearDown() once more after the test.
        TearDown();
        SetUp();
    }
}

TEST_F(SessionEventsTest, NotificationBodiesFollowTheDisplayStyleAndTheChatType)
{
    launchLoggedIn("10001");
    // Only in the background does a message become a local notification, whose text is what this
    // test reads.
    platform::Application::shared().enterBackground();
    chat().control().setGroupList({{.groupId = "g1", .groupSubject = "咏春群"}});
    // The key ends in the id of the logged-in user, so it has to match the id given to
    // launchLoggedIn(). It maps a room's id to the name shown for it.
    defaults().setObject("OnceJoinedChatrooms_10001", Json{{"r1", "晨练室"}});
    struct Case {
        const char* what;
        int style;
        ChatType type;
        std::string chatter;
        ChatMessageBody body;
        std::string expected;
    };
    ChatMessageBody image;
    image.type = platform::ChatBodyType::Image;
    ChatMessageBody voice;
    voice.type = platform::ChatBodyType::Voice;
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    // Style 0 gives one fixed sentence with neither sender nor content. Style 1 gives
    // "sender:content", with a bracketed word in place of anything that is not text. If the group
    // or room has a known name, the sender is the group sender's name followed by that name, as in
    // "10003(咏春群):集合"; for g9 and r2 no name is found, so the text falls back to the plain sender,
    // "10002:集合".
    const Case cases[] = {
        {"a plain banner", 0, ChatType::Chat, "10002", ChatMessageBody::textBody("你好"), "Vellin者-您有新消息到！"},
        {"text", 1, ChatType::Chat, "10002", ChatMessageBody::textBody("你好"), "10002:你好"},
        {"picture", 1, ChatType::Chat, "10002", image, "10002:[图片]"},
        {"voice", 1, ChatType::Chat, "10002", voice, "10002:[语言消息]"},
        {"video", 1, ChatType::Chat, "10002", video, "10002:[多媒体]"},
        {"place", 1, ChatType::Chat, "10002", ChatMessageBody::locationBody(39.9, 116.4, "天安门"), "10002:[位置消息]"},
        {"a known group", 1, ChatType::GroupChat, "g1", ChatMessageBody::textBody("集合"), "10003(咏春群):集合"},
        {"an unknown group", 1, ChatType::GroupChat, "g9", ChatMessageBody::textBody("集合"), "10002:集合"},
        {"a remembered chat room", 1, ChatType::ChatRoom, "r1", ChatMessageBody::textBody("早"), "10003(晨练室):早"},
        {"another chat room", 1, ChatType::ChatRoom, "r2", ChatMessageBody::textBody("早"), "10002:早"},
    };
    for (const Case& c : cases) {
        platform::Application::shared().cancelAllLocalNotifications();
        platform::ChatPushOptions options;
        options.displayStyle = c.style;
        // The style reaches the app through the client's push options, so they are updated before
        // the message arrives.
        chat().updatePushOptions(options);
        ChatMessage message;
        // The sender and the group sender's name differ on purpose, so the expected text shows
        // which of the two was used.
        message.from = "10002";
        message.groupSenderName = "10003";
        message.chatType = c.type;
        message.conversationChatter = c.chatter;
        message.bodies = {c.body};
        // The clock is not advanced between the cases. The ringing interval may silence a
        // notification but does not hold it back, so one is still expected for each message.
        receive(message);
        ASSERT_EQ(notifications().size(), 1u) << c.what;
        const auto& notification = notifications().front();
        EXPECT_EQ(notification.alertBody, c.expected) << c.what;
        EXPECT_EQ(notification.alertAction, "打开");
        // The notification carries the chat type as a number together with the conversation's id,
        // which is enough to tell which conversation it belongs to.
        EXPECT_EQ(notification.userInfo, (Json{{"MessageType", static_cast<int>(c.type)}, {"ConversationChatter", c.chatter}})) << c.what;
    }

    // A group whose pushes the user ignores neither rings nor notifies.
    platform::Application::shared().cancelAllLocalNotifications();
    chat().control().setIgnoredGroupIds({"g1"});
    // The same known group that gave a notification in the table above; only the ignore list has
    // changed.
    ChatMessage ignored = textFrom("10002", "集合");
    ignored.chatType = ChatType::GroupChat;
    ignored.conversationChatter = "g1";
    receive(ignored);
    EXPECT_TRUE(notifications().empty());
}

TEST_F(SessionEventsTest, ALostChatLoginAsksToLogInAgainOrToQuit)
{
    struct Case {
        const char* cause;
        const char* answer;
    };
    // Both causes must lead to the same alert, and each is tried with both answers.
    const Case cases[] = {{"other device", "重新登录"}, {"removed", "重新登录"}, {"other device", "退出"}, {"removed", "退出"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cause) + " / " + c.answer);
        launchLoggedIn("10001");
        // The launch has already logged in once, so a new login is recognised by the count growing
        // from here.
        const size_t loginsBefore = chat().control().loginUsernames().size();
        if (std::string(c.cause) == "removed")
            chat().control().removeFromServer();
        else
            chat().control().loginFromOtherDevice();
        ASSERT_TRUE(runUntil([&] { return frontAlert() != nullptr; }));
        auto alert = frontAlert();
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "您的账号在其他设备上登录！");
        EXPECT_EQ(alert->tag(), QXTabBarController::kLostLoginAlertTag);
        // These are ASSERTs because the tap below picks its button by index: 0 logs in again and 1
        // quits.
        ASSERT_EQ(alert->buttonTitleAtIndex(0), "重新登录");
        ASSERT_EQ(alert->buttonTitleAtIndex(1), "退出");
        // The app has logged off by the time the alert stands, before any answer. Quitting then
        // adds a second log-off with true, and the last entry is checked again for that.
        EXPECT_EQ(chat().control().logoffs().back(), false) << "logged off keeping the push binding";
        platform::finger::tap(*alert->buttonAtIndex(std::string(c.answer) == "退出" ? 1 : 0));
        settle();
        platform::RunLoop::main().drain();
        // Quitting clears the access token, shows the login screen and makes no new chat login.
        // Since userId stays, the token is what marks the user as logged out.
        if (std::string(c.answer) == "退出") {
            EXPECT_EQ(defaults().stringForKey("accessToken"), "");
            EXPECT_EQ(defaults().stringForKey("userId"), "10001") << "the other keys stay";
            EXPECT_EQ(chat().control().logoffs().back(), true);
            // Both pointers are asserted before use, so a missing screen fails the test instead of
            // crashing it.
            auto current = delegate->dqViewController();
            ASSERT_TRUE(current && current->navigationController());
            EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(current->navigationController()->topViewController()));
            EXPECT_EQ(chat().control().loginUsernames().size(), loginsBefore);
        } else {
            // Exactly one more chat login, made by the app itself from the stored user id, with
            // its MD5 as password. The access token remains, as only the chat login had been lost.
            ASSERT_EQ(chat().control().loginUsernames().size(), loginsBefore + 1);
            EXPECT_EQ(chat().control().loginUsernames().back(), "10001");
            EXPECT_EQ(chat().control().loginPasswords().back(), platform::md5Hex("10001"));
            EXPECT_TRUE(chat().isLoggedIn());
            EXPECT_NE(defaults().stringForKey("accessToken"), "");
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SessionEventsTest, BuddyAndGroupNoticesShowAsThePartsSay)
{
    launchLoggedIn("10001");
    ASSERT_TRUE(chat().control().addConversation("10002", ChatType::Chat, 2));
    ASSERT_TRUE(chat().control().addConversation("10003", ChatType::Chat, 1));
    platform::RunLoop::main().drain();

    // Additions leave the conversations with people who are no buddies.
    chat().control().updateBuddyList({"10002"}, {"10002"}, true);
    platform::RunLoop::main().drain();
    EXPECT_EQ(chat().conversations().size(), 2u);
    // With false the second list names buddies who were removed. The empty name in it must do no
    // harm: only the conversation with 10002 goes, and the one with 10003 stays.
    chat().control().updateBuddyList({}, {"", "10002"}, false);
    platform::RunLoop::main().drain();
    ASSERT_EQ(chat().conversations().size(), 1u);
    EXPECT_EQ(chat().conversations()[0]->chatter(), "10003");
    // Being removed by the other side drops the conversation just as the removal above does.
    chat().control().removedByBuddy("10003");
    platform::RunLoop::main().drain();
    EXPECT_TRUE(chat().conversations().empty());

    chat().control().rejectedByBuddy("10005");
    platform::RunLoop::main().drain();
    ASSERT_TRUE(frontAlert());
    EXPECT_EQ(frontAlert()->message(), "10005 拒绝了您的好友请求");
    EXPECT_EQ(frontAlert()->buttonTitleAtIndex(0), "OK");

    // The hints of this test come without time passing between them, so earlier ones may still be
    // up; the last one is the newest. An empty string means that no hint is visible.
    auto hintText = [] {
        const auto huds = platform::ProgressHUD::visibleHUDs();
        return huds.empty() ? std::string() : huds.back()->labelText();
    };
    chat().control().receiveAcceptApplyToJoinGroup("g1", "咏春群");
    platform::RunLoop::main().drain();
    EXPECT_EQ(hintText(), "已同意加入群组 咏春群");
    // The invitation brings the room's id, and the hint names the room by that id.
    chat().control().receiveChatroomInvitation("r1", "10002", "");
    platform::RunLoop::main().drain();
    EXPECT_EQ(hintText(), "10002 邀请您加入聊天室 r1");
    // A command message has no body here; the hint is a fixed sentence that uses nothing from it.
    ChatMessage command;
    command.from = "10002";
    chat().control().receiveCmdMessage(command);
    platform::RunLoop::main().drain();
    EXPECT_EQ(hintText(), "收到推送消息！");
    advance(2.1);
    EXPECT_EQ(hintText(), "") << "hints go after two seconds";

    // A buddy request in the background rings and leaves a silent notice.
    platform::Application::shared().enterBackground();
    platform::Application::shared().cancelAllLocalNotifications();
    chat().control().receiveBuddyRequest("10002", "加个好友");
    platform::RunLoop::main().drain();
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].alertBody, "10002 给您发送了新消息！");
    EXPECT_EQ(notifications()[0].soundName, "");
    // A chat message in the background rings through its notification, but a buddy request plays
    // the ring and the vibration directly, so its notification has no sound of its own. The list
    // runs from the start of the test, so it also shows that none of the earlier notices rang.
    EXPECT_EQ(platform::SystemSound::played(), (std::vector<std::string>{"in.caf", "vibrate"}));
}

TEST_F(SessionEventsTest, ServerOrKeyChangesReportTheLoginLost)
{
    launchLoggedIn();
    std::vector<bool> states;
    // Added after the login, so only the changes below are recorded. The block writes to a local
    // variable by reference and must be removed before the test returns, or a later notification
    // would write to memory that is gone.
    platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [&](const platform::Notification& note) {
        states.push_back(platform::boolObject(note));
    });
    chat().control().changeServers();
    chat().control().changeAppKey();
    platform::RunLoop::main().drain();
    // One false for each of the two changes: the login is reported lost, although the client still
    // counts as logged in.
    EXPECT_EQ(states, (std::vector<bool>{false, false}));
    EXPECT_TRUE(chat().isLoggedIn()) << "no log-off";
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
