/*
 * Exercises the tab bar controller's handling of incoming calls, outgoing calls and tapped
 * notifications. Calls depend on one piece of shared state, whether the controller is a delegate
 * of the call manager: posting callControllerClose makes it one, and taking or placing a call ends
 * that. The call tests therefore post this notification first, then vary permissions or app state
 * and look at ended calls, alerts and the presented screen. The notification test instead follows
 * the navigation stack of the selected tab as chats are opened, kept or replaced.
 */
#include "tests/chat/ChatScreenFixture.h"

#include "app/QXDriver.h"
#include "app/QXTabBarController.h"
#include "chat/QXMsgDetViewController.h"
#include "chat/contacts/CallViewController.h"
#include "platform/av/AudioSession.h"
#include "platform/av/CaptureAuthorization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatCallManagerControl.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImagePickerController.h"

namespace {

using platform::av::CaptureAuthorization;

// The app's tab bar controller as the entry of calls and of tapped new-message notifications.
// Nothing in the app reaches these paths: the test posts what a call screen would post and
// hands the controller the notification a handler would.
class TabBarCallsTest : public ChatScreenTest {
protected:
    void SetUp() override
    {
        ChatScreenTest::SetUp();
        // Calls are tested with the app in front; one case below resigns active on purpose to see
        // a video call refused.
        platform::Application::shared().becomeActive();
    }
    static platform::ChatCallManagerControl calls() { return platform::ChatCallManager::shared().control(); }
    static bool hearsCalls(const QXTabBarController& tabBar) { return platform::ChatCallManager::shared().hasDelegate(&tabBar); }
    // Undoes everything a case's setUp may have changed: the picker flag, the audio session,
    // capture permissions, visible alerts and the active state. It does not touch the call
    // manager, so whether the tab bar hears calls carries over.
    static void resetPermissions()
    {
        platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", false);
        platform::AudioSession::sharedInstance().resetForTesting();
        CaptureAuthorization::resetForTesting();
        platform::AlertView::resetForTesting();
        platform::Application::shared().becomeActive();
    }
    // Builds only the two user info entries these tests need. The message type is passed through
    // unchecked, so unknown values such as 7 can be sent as well.
    static platform::LocalNotification notificationOf(int messageType, const std::string& chatter)
    {
        platform::LocalNotification notification;
        notification.userInfo = {{"MessageType", messageType}, {"ConversationChatter", chatter}};
        return notification;
    }
    // Null when the top screen of the first tab is not a chat, so callers assert on it before
    // using it.
    std::shared_ptr<ChatViewController> topChat() const { return std::dynamic_pointer_cast<ChatViewController>(top(0)); }
};

// Works in three stages: a call nobody hears, calls that are heard but refused, and one that is
// taken. A refused call is ended and leaves the tab bar listening for the next, which is why a
// single callControllerClose serves the whole loop.
TEST_F(TabBarCallsTest, IncomingCallsAreHeardOnlyAfterACallScreenClosedAndThoseThatCannotBeTakenEnd)
{
    calls().receiveCall(kPartner, 0);
    settle();
    EXPECT_TRUE(calls().ended().empty()) << "no call screen has closed yet: the tab bar does not hear calls";
    EXPECT_EQ(tabs->presentedViewController(), nullptr);
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    ASSERT_TRUE(hearsCalls(*tabs));

    struct Case {
        const char* what;
        int type;
        std::function<void()> setUp;
        const char* alert; // the title shown, or empty
    };
    // Each case blocks the call for one reason. Only a refused permission tells the user why
    // through an alert; with the picker up or the app behind, the call ends silently.
    const Case cases[] = {
        {"the chat's picker is up", 0, [] { platform::UserDefaults::standardUserDefaults().setBool("isShowPicker", true); }, ""},
        {"the microphone refused", 0,
         [] { CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::Denied); },
         "无法使用麦克风"},
        {"a video call with the app behind", 1, [] { platform::Application::shared().resignActive(); }, ""},
        {"a video call without the camera", 1,
         [] { CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Video, platform::AuthorizationStatus::Denied); },
         "无法使用相机"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Comes before the case's own setUp, which it would otherwise undo, and clears the alert
        // left by the case before.
        resetPermissions();
        c.setUp();
        auto session = calls().receiveCall(kPartner, c.type);
        settle();
        ASSERT_FALSE(calls().ended().empty());
        // Only the last entry is compared, because ended calls pile up over the loop. The pair is
        // the session just received and the reason 3, the same in all four cases.
        EXPECT_EQ(calls().ended().back(), std::make_pair(session->sessionId, 3));
        EXPECT_EQ(tabs->presentedViewController(), nullptr);
        EXPECT_TRUE(hearsCalls(*tabs));
        const auto alerts = platform::AlertView::visibleAlerts();
        // Tests the first character, so the empty string in the table means that no alert is
        // expected.
        if (*c.alert) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), c.alert);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
    }

    resetPermissions();
    // The four refused calls are still in the list, so the taken call is checked by the count
    // staying the same.
    const size_t endedBefore = calls().ended().size();
    calls().receiveCall(kPartner, 1);
    settle();
    EXPECT_EQ(calls().ended().size(), endedBefore);
    // The cast gives null both when nothing is presented and when another kind of screen is, so
    // the ASSERT covers the two.
    auto call = std::dynamic_pointer_cast<CallViewController>(tabs->presentedViewController());
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->isIncoming());
    EXPECT_EQ(call->modalPresentationStyle(), platform::ModalPresentationStyle::OverFullScreen);
    EXPECT_FALSE(hearsCalls(*tabs)) << "the call screen has the calls meanwhile";
    AppTest::shot("tabbar-incoming-call");
}

// The calls are asked for by the driver's text command, whose argument is parsed as JSON. A bare
// string or type 2 is ignored without an alert; types 0 and 1 place a call unless the service or a
// permission stops it, and then the alert carries the reason.
TEST_F(TabBarCallsTest, CallsAskedForThroughTheDriverArePlacedOnlyFromADictionaryOfAKnownType)
{
    platform::NotificationCenter::defaultCenter().post("callControllerClose");
    ASSERT_TRUE(hearsCalls(*tabs));
    auto driver = std::make_shared<QXDriver>();
    struct Case {
        const char* what;
        const char* line;
        std::function<void()> setUp;
        const char* alertTitle; // or empty
        const char* alertMessage;
        bool placed;
    };
    const Case cases[] = {
        {"a bare chatter", "post callOutWithChatter \"10002\"", [] {}, "", "", false},
        {"an unknown type", "post callOutWithChatter {\"chatter\":\"10002\",\"type\":2}", [] {}, "", "", false},
        {"the service refuses", "post callOutWithChatter {\"chatter\":\"10002\",\"type\":0}", [] { calls().failNextCall(1003, "网络不可用"); },
         "错误", "网络不可用", false},
        {"the microphone refused", "post callOutWithChatter {\"chatter\":\"10002\",\"type\":0}",
         [] { CaptureAuthorization::setAuthorizationStatus(CaptureAuthorization::MediaType::Audio, platform::AuthorizationStatus::Denied); },
         "无法使用麦克风", "请在设置的隐私中允许本应用使用麦克风", false},
        {"a voice call", "post callOutWithChatter {\"chatter\":\"10002\",\"type\":0}", [] {}, "", "", true},
        {"a video call", "post callOutWithChatter {\"chatter\":\"10002\",\"type\":1}", [] {}, "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetPermissions();
        // Makes the tab bar listen again, since a placed call in the case before has taken it off
        // the call manager. Without this the video call case would start with nobody listening
        // after the voice call.
        platform::NotificationCenter::defaultCenter().post("callControllerClose");
        c.setUp();
        driver->run(c.line);
        const auto alerts = platform::AlertView::visibleAlerts();
        if (*c.alertTitle) {
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0]->title(), c.alertTitle);
            EXPECT_EQ(alerts[0]->message(), c.alertMessage);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        // A placed call leaves the tab bar's hearing; the app shows no call screen for it.
        EXPECT_EQ(hearsCalls(*tabs), !c.placed);
        EXPECT_EQ(tabs->presentedViewController(), nullptr);
    }
}

// Follows one navigation stack through a series of notifications, so the steps depend on their
// order. Through all of them the stack stays at the root plus at most one chat: the same chat is
// kept, a different one replaces it.
TEST_F(TabBarCallsTest, ATappedNotificationOpensItsChatOnTheTabShown)
{
    ASSERT_EQ(tabs->selectedIndex(), 0);
    tabs->didReceiveLocalNotification(platform::LocalNotification{});
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u) << "no user info: nothing";

    tabs->didReceiveLocalNotification(notificationOf(0, kPartner));
    auto first = topChat();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->chatter(), kPartner);
    EXPECT_EQ(first->conversationType(), 0);
    EXPECT_EQ(first->titStr(), kPartner);
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u);
    settle();

    // The chat's album is up: the notification of the same chat puts it away and keeps the chat.
    chat = first;
    // The taps below use fixed window coordinates, so the layout has to be up to date before them.
    delegate->window()->layoutIfNeeded();
    platform::finger::tapAt(*delegate->window(), {349, 644});
    platform::finger::tapAt(*delegate->window(), {60, 622});
    settle();
    // Confirms that the two taps really opened the album; otherwise the checks after the
    // notification would pass without testing anything.
    ASSERT_NE(std::dynamic_pointer_cast<platform::ImagePickerController>(first->presentedViewController()), nullptr);
    ASSERT_TRUE(first->isInvisible());
    tabs->didReceiveLocalNotification(notificationOf(0, kPartner));
    settle();
    // Compares the controller itself, not only the chatter, so a new screen for the same chat
    // would fail here.
    EXPECT_EQ(topChat(), first);
    EXPECT_EQ(first->presentedViewController(), nullptr);
    EXPECT_FALSE(first->isInvisible());
    // The picker flag has to be cleared along with the album, since an incoming call is ended
    // while it is set.
    EXPECT_FALSE(platform::UserDefaults::standardUserDefaults().boolForKey("isShowPicker"));

    // Another chat gives way; a screen above it goes first; a group is named by its subject.
    control().setGroupList({{.groupId = "g1", .groupSubject = "咏春群"}});
    stack(0)->pushViewController(std::make_shared<QXMsgDetViewController>(), false);
    tabs->didReceiveLocalNotification(notificationOf(1, "g1"));
    auto group = topChat();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->chatter(), "g1");
    EXPECT_EQ(group->conversationType(), 1);
    EXPECT_EQ(group->titStr(), "咏春群");
    // Three screens were on the stack: the root, the first chat and the detail screen. Two remain,
    // the root and the group's chat.
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u);

    tabs->didReceiveLocalNotification(notificationOf(1, "g9"));
    ASSERT_NE(topChat(), nullptr);
    EXPECT_EQ(topChat()->titStr(), "g9") << "a group the client does not list is named by its id";
    tabs->didReceiveLocalNotification(notificationOf(7, "10003"));
    ASSERT_NE(topChat(), nullptr);
    EXPECT_EQ(topChat()->conversationType(), 0) << "an unknown message type opens a one-to-one chat";

    // Types 0, 1 and 2 map to themselves; the values tried on either side, 3 and -1, fall back to
    // 0.
    const struct {
        int messageType;
        int conversationType;
    } types[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const auto& t : types)
        EXPECT_EQ(QXTabBarController::conversationTypeFromMessageType(t.messageType), t.conversationType) << t.messageType;
}

} // namespace
