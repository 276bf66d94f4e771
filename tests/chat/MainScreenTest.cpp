/*
 * Checks the sample main screen against a simulated chat service: its tabs and badges, the sound
 * or notification for a new message, conversations after buddy changes, calls, opened
 * notifications and a lost login. Tests make events happen through the control objects of the chat
 * client and the call manager, or by posting notifications, then run the main loop so the screen
 * can react before anything is checked. Much of the behaviour depends on whether the application
 * is active or in the background, so that state is set before the event. The shared objects keep
 * their state between tests and are reset by the fixtures.
 */
#include "tests/chat/ChatLoggedIn.h"
#include "tests/support/BundleArt.h"

#include "chat/ChatListViewController.h"
#include "chat/ChatViewController.h"
#include "chat/RobotManager.h"
#include "chat/contacts/CallViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/contacts/MainViewController.h"
#include "chat/contacts/SettingsViewController.h"
#include "platform/av/AudioSession.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/av/SystemSound.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatCallManagerControl.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::ChatType;

// The sample main screen at the root of a navigation stack in its own window (the app's own tab
// bar controller, which also listens to the chat client, is not launched), the person logged in
// to the simulated chat service and the application active.
class MainScreenTest : public ChatLoggedIn {
protected:
    void SetUp() override
    {
        ChatLoggedIn::SetUp();
        RobotManager::sharedInstance().resetForTesting();
        logInToChat("10001");
        // An active application plays a sound for a message, and one in the background schedules a
        // notification, so tests start from the active state and leave it on purpose.
        platform::Application::shared().becomeActive();
    }
    void TearDown() override
    {
        // An observer added under this fixture may refer to variables of the finished test body.
        // It is removed first, before the rest of the teardown can post anything to it.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        stack_.reset();
        window_.reset();
        RobotManager::sharedInstance().resetForTesting();
        ChatLoggedIn::TearDown();
    }
    // The window is shown, queued work is run and the views are laid out, so the returned screen
    // already has its badges and its frames. Conversations, robots and other starting data a test
    // needs are best set before this call.
    std::shared_ptr<MainViewController> openMain()
    {
        main_ = std::make_shared<MainViewController>();
        stack_ = platform::NavigationController::initWithRootViewController(main_);
        window_ = std::make_shared<platform::Window>();
        window_->setRootViewController(stack_);
        window_->makeKeyAndVisible();
        platform::RunLoop::main().drain();
        window_->layoutIfNeeded();
        return main_;
    }
    // Returns false when no reachable view shows the text, so the caller can fail with its own
    // message. The layout comes first because the view is found and tapped by its place on the
    // screen, and the drain lets the tap take effect before the return.
    bool tapText(const std::string& text)
    {
        window_->layoutIfNeeded();
        auto view = platform::finger::findViewWithText(*window_, text, platform::finger::Search::Reachable);
        if (!view)
            return false;
        platform::finger::tap(*view);
        platform::RunLoop::main().drain();
        return true;
    }
    // A control object plays the part of the server and of other people: through it tests deliver
    // messages, change buddies and end the login.
    platform::ChatClientControl service() { return platform::ChatClient::shared().control(); }
    platform::ChatCallManagerControl calls() { return platform::ChatCallManager::shared().control(); }
    // The drain delivers the message to the screen before the caller checks anything. A failed
    // assertion here leaves only this helper, and the test body goes on.
    void receive(ChatMessage message)
    {
        ASSERT_TRUE(service().receiveMessage(std::move(message)));
        platform::RunLoop::main().drain();
    }
    // For a one-to-one chat the sender is also the name of the conversation. Tests for groups
    // change the type and the conversation on the returned message.
    static ChatMessage textFrom(const std::string& from, const std::string& text)
    {
        ChatMessage message;
        message.from = from;
        message.conversationChatter = from;
        message.bodies = {ChatMessageBody::textBody(text)};
        return message;
    }
    // Counts the "vibrate" entries among the played sounds, one for each alert given to the
    // person, and ignores other sounds.
    static size_t soundsPlayed()
    {
        const auto& played = platform::SystemSound::played();
        return size_t(std::count(played.begin(), played.end(), "vibrate"));
    }
    // Refers to the application's live list, so each call shows its current state; cancelling
    // notifications empties what an earlier reference shows.
    static const std::vector<platform::LocalNotification>& notifications()
    {
        return platform::Application::shared().scheduledLocalNotifications();
    }

    std::shared_ptr<MainViewController> main_;
    std::shared_ptr<platform::NavigationController> stack_;
    std::shared_ptr<platform::Window> window_;
};

} // namespace

TEST_F(MainScreenTest, ThreeTabsWithTheirTitlesTheAddButtonAndTheBadges)
{
    // Two unread messages from one person and one from another must add up to 3, both on the tab's
    // badge and on the application's icon.
    ASSERT_TRUE(service().addConversation("10002", ChatType::Chat, 2));
    ASSERT_TRUE(service().addConversation("10003", ChatType::Chat, 1));
    auto screen = openMain();
    EXPECT_EQ(screen->viewControllers().size(), 3u);
    EXPECT_EQ(screen->title(), "会话");
    EXPECT_EQ(screen->chatListVC()->tabBarItem()->badgeValue(), "3");
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 3);
    EXPECT_EQ(screen->contactsVC()->tabBarItem()->badgeValue(), "") << "no applications";
    AppTest::shot("chat-main");

    ASSERT_TRUE(tapText("通讯录"));
    EXPECT_EQ(screen->title(), "通讯录");
    // The button on the right belongs to the contacts tab. It has to go again on the settings tab,
    // since the three tabs share one navigation item.
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem, screen->addFriendItem());
    ASSERT_TRUE(tapText("设置"));
    EXPECT_EQ(screen->title(), "设置");
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem, nullptr);
    EXPECT_TRUE(screen->settingsVC()->autoLoginSwitch()->isOn() == platform::ChatClient::shared().isAutoLoginEnabled());
    EXPECT_TRUE(platform::finger::findViewWithText(*window_, "退出登录(10001)", platform::finger::Search::Reachable));
    AppTest::shot("chat-main-settings");

    // Every conversation read: no badge, an application badge of 0.
    for (const auto& conversation : platform::ChatClient::shared().conversations())
        conversation->markAllMessagesAsRead(true);
    // The count is worked out again on request here, so the check does not depend on whether
    // marking messages as read announces itself.
    screen->setupUnreadMessageCount();
    EXPECT_EQ(screen->chatListVC()->tabBarItem()->badgeValue(), "");
    EXPECT_EQ(platform::Application::shared().applicationIconBadgeNumber(), 0);
}

// The sample main screen's bar is drawn from its two bundle pictures, the platform's grey and blue
// titles on them: each title, chosen or not, reads on the ground drawn under it.
TEST_F(MainScreenTest, EveryTabTitleReadsOnTheBarUnderIt)
{
    auto screen = openMain();
    auto bar = screen->tabBar();
    ASSERT_TRUE(bar);
    ASSERT_EQ(bar->items().size(), 3u);
    // Each tab is chosen once and the bar rendered afresh, so every title is measured both in its
    // chosen and in its plain colour, on the ground it really has in that state.
    for (const char* chosen : {"会话", "通讯录", "设置"}) {
        ASSERT_TRUE(tapText(chosen)) << chosen;
        window_->layoutIfNeeded();
        const auto picture = platform::Renderer::renderViewToImage(*bar, 2);
        ASSERT_TRUE(picture);
        for (const auto& item : bar->items()) {
            auto slot = bar->buttonForItem(*item);
            ASSERT_TRUE(slot) << item->title();
            const double contrast = contrastRatio(slot->currentTitleColor(), groundColour(*picture, slot->frame()));
            EXPECT_GE(contrast, 3) << item->title() << (item == bar->selectedItem() ? " chosen" : " not chosen");
        }
    }
}

TEST_F(MainScreenTest, NewMessagesSoundAtMostOnceEveryThreeSeconds)
{
    auto screen = openMain();
    receive(textFrom("10002", "一"));
    EXPECT_EQ(soundsPlayed(), 1u);
    // The limit counts from the last sound and includes its end: at 2.9 seconds the message is
    // silent, and 0.1 later, at exactly 3, it sounds again. The silent message in between does not
    // start the interval anew.
    AppTest::advance(2.9);
    receive(textFrom("10002", "二"));
    EXPECT_EQ(soundsPlayed(), 1u) << "2.9 s after the last";
    AppTest::advance(0.1);
    receive(textFrom("10002", "三"));
    EXPECT_EQ(soundsPlayed(), 2u) << "3 s after the last";

    // In the background within the floor: a silent notification, and the floor stays where it was.
    const auto last = screen->lastPlaySoundDate();
    platform::Application::shared().enterBackground();
    // One second after the last sound the notification comes without a sound. With three more it
    // is 4 seconds, past the limit, and the notification carries the default sound. Both are
    // shown, so the limit affects the sound and not the notification.
    AppTest::advance(1);
    receive(textFrom("10002", "四"));
    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications()[0].soundName, "");
    EXPECT_EQ(screen->lastPlaySoundDate(), last);
    AppTest::advance(3);
    receive(textFrom("10002", "五"));
    ASSERT_EQ(notifications().size(), 2u);
    EXPECT_EQ(notifications()[1].soundName, platform::LocalNotificationDefaultSoundName);
    EXPECT_EQ(soundsPlayed(), 2u) << "the background does not ring";
}

TEST_F(MainScreenTest, NotificationBodiesFollowTheDisplayStyleAndTheChatType)
{
    openMain();
    platform::Application::shared().enterBackground();
    // The group's subject comes from the client's group list, while the room's name comes from the
    // defaults, under a key that ends in the logged-in user's name. A test with another user needs
    // another key.
    service().setGroupList({{.groupId = "g1", .groupSubject = "咏春群"}});
    platform::UserDefaults::standardUserDefaults().setObject("OnceJoinedChatrooms_10001", platform::Json{{"r1", "晨练室"}});
    ChatMessageBody voice;
    voice.type = platform::ChatBodyType::Voice;
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    // One message and the text its notification must show. The style is the push display style: 0
    // gives the fixed summary and 1 gives the sender and the content.
    struct Case {
        const char* what;
        int style;
        ChatType type;
        std::string chatter;
        ChatMessageBody body;
        std::string expected;
    };
    // In a known group or room the body is built from the sender's name inside it, the title and
    // the text: 10003, 咏春群 and 集合 give "10003(咏春群):集合". Group g9 is not in the list, so the body
    // falls back to the plain form with the message's sender, "10002:集合".
    const Case cases[] = {
        {"summary only", 0, ChatType::Chat, "10002", ChatMessageBody::textBody("你好"), "您有一条新消息"},
        {"text", 1, ChatType::Chat, "10002", ChatMessageBody::textBody("你好"), "10002:你好"},
        {"voice", 1, ChatType::Chat, "10002", voice, "10002:[语言消息]"},
        {"video", 1, ChatType::Chat, "10002", video, "10002:视频消息"},
        {"place", 1, ChatType::Chat, "10002", ChatMessageBody::locationBody(39.9, 116.4, "天安门"), "10002:[位置信息]"},
        {"a known group", 1, ChatType::GroupChat, "g1", ChatMessageBody::textBody("集合"), "10003(咏春群):集合"},
        {"an unknown group", 1, ChatType::GroupChat, "g9", ChatMessageBody::textBody("集合"), "10002:集合"},
        {"a remembered chat room", 1, ChatType::ChatRoom, "r1", ChatMessageBody::textBody("早"), "10003(晨练室):早"},
    };
    for (const Case& c : cases) {
        // Earlier notifications are cancelled so that each case can expect exactly one and read it
        // at index 0.
        platform::Application::shared().cancelAllLocalNotifications();
        platform::ChatPushOptions options;
        options.displayStyle = c.style;
        service().setPushOptions(options);
        ChatMessage message;
        // The two names differ on purpose, so the expected text shows which of them was used.
        message.from = "10002";
        message.groupSenderName = "10003";
        message.chatType = c.type;
        message.conversationChatter = c.chatter;
        message.bodies = {c.body};
        receive(message);
        ASSERT_EQ(notifications().size(), 1u) << c.what;
        EXPECT_EQ(notifications()[0].alertBody, c.expected) << c.what;
        // This is what didReceiveLocalNotification later reads to open the right chat, so the keys
        // and the number for the chat type must stay the same on both sides.
        EXPECT_EQ(notifications()[0].userInfo,
                  (platform::Json{{"MessageType", static_cast<int>(c.type)}, {"ConversationChatter", c.chatter}}))
            << c.what;
    }

    // A group whose notifications are off: nothing at all.
    platform::Application::shared().cancelAllLocalNotifications();
    service().setIgnoredGroupIds({"g1"});
    ChatMessage ignored = textFrom("10002", "集合");
    ignored.chatType = ChatType::GroupChat;
    ignored.conversationChatter = "g1";
    receive(ignored);
    EXPECT_TRUE(notifications().empty());
    platform::Application::shared().becomeActive();
    // Five seconds take the clock past the three-second limit, so the silence that follows comes
    // from the ignored group and not from the limit on sounds.
    AppTest::advance(5);
    const size_t before = soundsPlayed();
    receive(ignored);
    EXPECT_EQ(soundsPlayed(), before);
}

TEST_F(MainScreenTest, AddedBuddiesRemoveConversationsWithStrangersButKeepRobots)
{
    ASSERT_TRUE(service().addConversation("10002", ChatType::Chat, 1));
    ASSERT_TRUE(service().addConversation("helper", ChatType::Chat, 1));
    ASSERT_TRUE(service().addConversation("10009", ChatType::Chat, 1));
    ASSERT_TRUE(service().addConversation("g1", ChatType::GroupChat, 1));
    // The robots are known before the screen opens, so "helper" is already recognised when the
    // buddy list changes.
    service().setRobots({{"helper", "小助手"}});
    openMain();
    // Only 10009 goes: it is a one-to-one chat with somebody who is neither a buddy nor a robot.
    // 10002 is now a buddy, helper is a robot and g1 is a group. The empty name in the list must
    // do no harm.
    service().updateBuddyList({"10002", ""}, {"10002"}, true);
    platform::RunLoop::main().drain();
    std::vector<std::string> left;
    for (const auto& conversation : platform::ChatClient::shared().conversations())
        left.push_back(conversation->chatter());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"10002", "g1", "helper"}));

    // Removed buddies go with their conversations; an empty change does nothing.
    service().updateBuddyList({}, {""}, false);
    platform::RunLoop::main().drain();
    EXPECT_EQ(platform::ChatClient::shared().conversations().size(), 3u);
    service().updateBuddyList({}, {"10002"}, false);
    platform::RunLoop::main().drain();
    EXPECT_EQ(platform::ChatClient::shared().conversations().size(), 2u);
}

TEST_F(MainScreenTest, IncomingCallsThatCannotBeTakenEndWithReasonThree)
{
    using platform::av::CaptureAuthorization;
    // One obstacle to taking a call: the call type, 0 for voice and 1 for video, a function that
    // puts the obstacle in place, and the title of the alert it should raise. Empty text means
    // that the call ends without an alert.
    struct Case {
        const char* what;
        int type;
        std::function<void()> setUp;
        const char* alert; // the title shown, or empty
    };
    const Case cases[] = {
        {"photo picker up", 0, [] { platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", true); }, ""},
        {"microphone denied", 0,
         [] { CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::Denied); },
         "无法使用麦克风"},
        {"video while inactive", 1, [] { platform::Application::shared().resignActive(); }, ""},
        {"video without the camera", 1,
         [] { CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Video, platform::AuthorizationStatus::Denied); },
         "无法使用相机"},
    };
    auto screen = openMain();
    for (const Case& c : cases) {
        // Each case must meet its own obstacle alone, so the picker flag, audio session,
        // permissions, alerts and active state are put back first. The case's setUp has to come
        // after becomeActive, because one case makes the application inactive again.
        platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", false);
        platform::AudioSession::sharedInstance().resetForTesting();
        CaptureAuthorization::resetForTesting();
        platform::AlertView::resetForTesting();
        platform::Application::shared().becomeActive();
        c.setUp();
        auto session = calls().receiveCall("10002", c.type);
        platform::RunLoop::main().drain();
        ASSERT_FALSE(calls().ended().empty()) << c.what;
        // The list of ended calls grows over the cases, so the last entry is the one to check, and
        // the session's id ties it to this call.
        EXPECT_EQ(calls().ended().back(), std::make_pair(session->sessionId, 3)) << c.what;
        EXPECT_EQ(screen->presentedViewController(), nullptr) << c.what;
        const auto alerts = platform::AlertView::visibleAlerts();
        // Tests the first character: an empty title ends at once and selects the branch that
        // expects no alert.
        if (*c.alert) {
            ASSERT_EQ(alerts.size(), 1u) << c.what;
            EXPECT_EQ(alerts[0]->title(), c.alert) << c.what;
        } else {
            EXPECT_TRUE(alerts.empty()) << c.what;
        }
    }
}

TEST_F(MainScreenTest, ATakenCallShowsTheCallScreenAndItsCloseBringsTheScreenBackToCalls)
{
    auto screen = openMain();
    platform::Application::shared().becomeActive();
    auto session = calls().receiveCall("10002", 0);
    platform::RunLoop::main().drain();
    auto call = std::dynamic_pointer_cast<CallViewController>(screen->presentedViewController());
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->isIncoming());
    EXPECT_EQ(call->modalPresentationStyle(), platform::ModalPresentationStyle::OverFullScreen);
    // The main screen gives up its place as listener for calls while the call screen is up, so a
    // change of the call is handled by one of them. It must take the place back when the call
    // closes, or later calls would go unnoticed.
    EXPECT_FALSE(platform::ChatCallManager::shared().hasDelegate(screen.get())) << "the call screen has the calls meanwhile";
    AppTest::shot("chat-main-call");
    // The other side's hang-up is played here. The call screen reacts by closing itself, and only
    // then does the main screen listen again.
    calls().changeStatus(session->sessionId, platform::ChatCallSession::Disconnected, 3);
    platform::RunLoop::main().drain();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_TRUE(platform::ChatCallManager::shared().hasDelegate(screen.get()));
}

TEST_F(MainScreenTest, CallsAskedForByNotificationStartOnlyFromADictionaryOfAKnownType)
{
    auto screen = openMain();
    auto& center = platform::NotificationCenter::defaultCenter();
    // Two requests that must be ignored: the first carries plain text where a dictionary is
    // expected, and the second has type 2, while only 0 and 1 start calls.
    center.post("callOutWithChatter", std::string("10002"));
    center.post("callOutWithChatter", platform::Json{{"chatter", "10002"}, {"type", 2}});
    platform::RunLoop::main().drain();
    EXPECT_EQ(screen->presentedViewController(), nullptr);

    // Set only now, so the failure meets the first valid request. The screen then shows the
    // service's own message in an alert and presents no call.
    calls().failNextCall(1003, "网络不可用");
    center.post("callOutWithChatter", platform::Json{{"chatter", "10002"}, {"type", 0}});
    platform::RunLoop::main().drain();
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "网络不可用");
    // The alert of the failed call is cleared so that it does not stand in the way of the next
    // attempt.
    platform::AlertView::resetForTesting();

    // The failure was meant for one call, so this one goes through. It is an outgoing video call,
    // hence not incoming and still connecting.
    center.post("callOutWithChatter", platform::Json{{"chatter", "10002"}, {"type", 1}});
    platform::RunLoop::main().drain();
    auto call = std::dynamic_pointer_cast<CallViewController>(screen->presentedViewController());
    ASSERT_NE(call, nullptr);
    EXPECT_FALSE(call->isIncoming());
    EXPECT_EQ(call->statusLabel()->text(), "正在连接…");
}

TEST_F(MainScreenTest, AnOpenedNotificationOpensItsChatUnlessItIsAlreadyOnTop)
{
    auto screen = openMain();
    platform::LocalNotification notification;
    // The same two keys that the screen writes into the notifications it schedules; 0 stands for a
    // one-to-one chat and 1 for a group.
    notification.userInfo = {{"MessageType", 0}, {"ConversationChatter", "10002"}};
    screen->didReceiveLocalNotification(notification);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack_->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatter(), "10002");
    EXPECT_EQ(stack_->viewControllers().size(), 2u);

    screen->didReceiveLocalNotification(notification);
    // The same pointer shows that the open chat was kept and not built again, which would lose
    // what the person had typed or scrolled to.
    EXPECT_EQ(stack_->topViewController(), chat) << "already open";

    service().setGroupList({{.groupId = "g1", .groupSubject = "咏春群"}});
    notification.userInfo = {{"MessageType", 1}, {"ConversationChatter", "g1"}};
    screen->didReceiveLocalNotification(notification);
    auto group = std::dynamic_pointer_cast<ChatViewController>(stack_->topViewController());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->chatter(), "g1");
    EXPECT_EQ(group->titStr(), "咏春群");
    // The stack holds the main screen and one chat. Opening g1 replaces the chat with 10002 and
    // does not pile up on it, so going back leads straight to the main screen.
    EXPECT_EQ(stack_->viewControllers().size(), 2u) << "the other chat gave way";

    // Numbers outside the known types, such as 3 or -1, are treated as a one-to-one chat, while 2
    // is kept as it is. A notification with an odd number therefore still has a usable type.
    EXPECT_EQ(MainViewController::conversationTypeFromMessageType(3), 0);
    EXPECT_EQ(MainViewController::conversationTypeFromMessageType(-1), 0);
    EXPECT_EQ(MainViewController::conversationTypeFromMessageType(2), 2);

    // Another tab is chosen first, so that the return to index 0 can be seen. A notification
    // without chat data goes back to the main screen and its conversation list.
    screen->setSelectedIndex(2);
    screen->didReceiveLocalNotification(platform::LocalNotification{});
    EXPECT_EQ(stack_->topViewController(), screen);
    EXPECT_EQ(screen->selectedIndex(), 0);
}

TEST_F(MainScreenTest, ALostLoginLogsOffAndTellsTheUser)
{
    auto screen = openMain();
    std::vector<bool> loginStates;
    // Every posted state is collected, so the final comparison also catches a second post. The
    // fixture is the observer, which lets TearDown remove it.
    platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [&](const platform::Notification& note) {
        loginStates.push_back(platform::boolObject(note));
    });
    service().loginFromOtherDevice();
    // The log-off needs the loop to run before the alert appears, so the alert is awaited and not
    // read at once.
    ASSERT_TRUE(runUntil([] { return !platform::AlertView::visibleAlerts().empty(); }));
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "您的账号已在其他设备上登录");
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    // The app is told once, with false, that nobody is logged in any more.
    EXPECT_EQ(loginStates, std::vector<bool>{false});
}
