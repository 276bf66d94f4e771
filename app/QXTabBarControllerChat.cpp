// The tab bar controller's chat duties: it listens to the chat client for as long as the app
// runs, keeps the unread badges, rings, vibrates or notifies on new messages, passes on buddy
// and group notices, and handles the loss of the chat login.
#include "app/QXTabBarController.h"

#include "account/QXLoginSession.h"
#include "account/QXLoginViewController.h"
#include "app/AppDelegate.h"
#include "app/QXTabBar.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/MessageAlerts.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "social/QXMessageViewController.h"

#include <algorithm>

namespace {

bool chatUserLoggedIn() { return !platform::UserDefaults::standardUserDefaults().stringForKey("accessToken").empty(); }

// "MSG_g" as the app reads it everywhere: missing means on, and is written so.
bool newMessageAlertsOn()
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (!defaults.objectForKey("MSG_g")) {
        defaults.setBool("MSG_g", true);
        defaults.synchronize();
    }
    return defaults.boolForKey("MSG_g");
}

} // namespace

void QXTabBarController::chatInformation()
{
    registerNotifications();
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, "setupUntreatedApplyCount", [weakSelf](const platform::Notification&) {
        if (auto self = std::static_pointer_cast<QXTabBarController>(weakSelf.lock()))
            self->setupUntreatedApplyCount();
    });
    // Nothing in the app posts these two: the call paths wait for a screen that places calls.
    center.addObserver(this, "callOutWithChatter", [weakSelf](const platform::Notification& notification) {
        if (auto self = std::static_pointer_cast<QXTabBarController>(weakSelf.lock()))
            self->callOutWithChatter(notification);
    });
    center.addObserver(this, "callControllerClose", [weakSelf](const platform::Notification& notification) {
        if (auto self = std::static_pointer_cast<QXTabBarController>(weakSelf.lock()))
            self->callControllerClose(notification);
    });
    setupUnreadMessageCount();
    setupUntreatedApplyCount();
}

void QXTabBarController::registerNotifications()
{
    unregisterNotifications();
    platform::ChatClient::shared().addDelegate(std::dynamic_pointer_cast<platform::ChatManagerDelegate>(shared_from_this()));
}

void QXTabBarController::unregisterNotifications() { platform::ChatClient::shared().removeDelegate(this); }

void QXTabBarController::setupUnreadMessageCount()
{
    if (auto messages = QXMessageViewController::share())
        messages->refreshDataSource();
    if (!chatUserLoggedIn())
        return;
    int unread = 0;
    for (const auto& conversation : platform::ChatClient::shared().conversations())
        unread += conversation->unreadMessagesCount();
    tabBar()->setMsgNum(unread);
    platform::Application::shared().setApplicationIconBadgeNumber(std::min(unread, 99));
}

void QXTabBarController::setupUntreatedApplyCount() { platform::log("好友信息数变化"); }

void QXTabBarController::networkChanged(unsigned connectionState) { connectionState_ = connectionState; }

bool QXTabBarController::needShowNotification(const std::string& chatter) const
{
    return MessageAlerts::needShowNotification(chatter);
}

bool QXTabBarController::passSoundFloor()
{
    return MessageAlerts::passSoundFloor(lastPlaySoundDate_, kSoundFloor);
}

void QXTabBarController::playSoundAndVibration()
{
    if (!passSoundFloor())
        return;
    if (!newMessageAlertsOn())
        return;
    IMCDDeviceManager::sharedInstance().playNewMessageSound();
    IMCDDeviceManager::sharedInstance().playVibration();
}

void QXTabBarController::showNotificationWithMessage(const platform::ChatMessage& message)
{
    static const MessageAlerts::NotificationTexts texts{
        "[图片]", "[多媒体]", "[位置消息]", "[语言消息]", "Vellin者-您有新消息到！", "打开"};
    const auto notification = MessageAlerts::newMessageNotification(message, texts, passSoundFloor());
    if (newMessageAlertsOn())
        platform::Application::shared().scheduleLocalNotification(notification);
}

void QXTabBarController::_removeBuddies(const std::vector<std::string>& usernames)
{
    platform::ChatClient::shared().removeConversationsByChatters(usernames, true, true);
    if (auto messages = QXMessageViewController::share())
        messages->refreshDataSource();
}

void QXTabBarController::didUpdateConversationList(const std::vector<std::shared_ptr<platform::ChatConversation>>&)
{
    setupUnreadMessageCount();
    if (auto messages = QXMessageViewController::share())
        messages->refreshDataSource();
}

void QXTabBarController::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void QXTabBarController::didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>&) { setupUnreadMessageCount(); }

void QXTabBarController::didReceiveMessage(const platform::ChatMessagePtr& message)
{
    if (!message)
        return;
    if (message->chatType != platform::ChatType::Chat && !needShowNotification(message->conversationChatter))
        return;
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Active)
        playSoundAndVibration();
    else
        showNotificationWithMessage(*message);
}

void QXTabBarController::didReceiveCmdMessage(const platform::ChatMessagePtr&) { UIViewControllerHUD::showHint("收到推送消息！"); }

void QXTabBarController::didReceiveBuddyRequest(const std::string& username, const std::string&)
{
    playSoundAndVibration();
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Active)
        return;
    platform::LocalNotification notification;
    notification.fireDate = platform::RunLoop::main().now();
    notification.alertBody = platform::format("%@ 给您发送了新消息！", username);
    notification.alertAction = "打开";
    notification.timeZone = platform::TimeZone::defaultName();
    platform::Application::shared().scheduleLocalNotification(notification);
}

void QXTabBarController::didUpdateBuddyList(const std::vector<std::string>&, const std::vector<std::string>& changedBuddies, bool isAdd)
{
    // The app's conversations are with people who are no buddies: a buddy added changes none.
    if (isAdd)
        return;
    std::vector<std::string> names;
    std::copy_if(changedBuddies.begin(), changedBuddies.end(), std::back_inserter(names), [](const auto& name) { return !name.empty(); });
    if (!names.empty())
        _removeBuddies(names);
}

void QXTabBarController::didRemovedByBuddy(const std::string& username) { _removeBuddies({username}); }

void QXTabBarController::didRejectedByBuddy(const std::string& username)
{
    ShowOkAlert(platform::format(platform::Bundle::localizedStringForKey("friend.beRefusedToAdd"), username));
}

void QXTabBarController::didReceiveGroupInvitationFrom(const std::string&, const std::string&, const std::string&)
{
    playSoundAndVibration();
}

void QXTabBarController::didReceiveApplyToJoinGroup(const std::string&, const std::string&, const std::optional<platform::ChatError>& error)
{
    if (!error)
        playSoundAndVibration();
}

void QXTabBarController::didReceiveGroupRejectFrom(const std::string&, const std::string& invitee, const std::string&)
{
    ShowOkAlert(platform::format(platform::Bundle::localizedStringForKey("friend.beRefusedToAdd"), invitee));
}

void QXTabBarController::didReceiveAcceptApplyToJoinGroup(const std::string&, const std::string& groupName)
{
    UIViewControllerHUD::showHint(platform::format(platform::Bundle::localizedStringForKey("group.agreedAndJoined"), groupName));
}

void QXTabBarController::didReceiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string&)
{
    UIViewControllerHUD::showHint(platform::format(platform::Bundle::localizedStringForKey("chatroom.somebodyInvite"), inviter, chatroomId));
}

void QXTabBarController::didLoginFromOtherDevice() { lostChatLogin(); }

void QXTabBarController::didRemovedFromServer() { lostChatLogin(); }

void QXTabBarController::lostChatLogin()
{
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(
        false, [weakSelf](const platform::Json&, const std::optional<platform::ChatError>&) {
            auto self = std::dynamic_pointer_cast<QXTabBarController>(weakSelf.lock());
            if (!self)
                return;
            auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
                "提示", "您的账号在其他设备上登录！", std::dynamic_pointer_cast<platform::AlertViewDelegate>(self), "重新登录", {"退出"});
            alert->setTag(kLostLoginAlertTag);
            alert->show();
        });
}

void QXTabBarController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    if (alertView.tag() != kLostLoginAlertTag)
        return;
    platform::log(platform::format("=====%ld", buttonIndex));
    if (buttonIndex == 0) {
        const std::string userId = platform::UserDefaults::standardUserDefaults().stringForKey("userId");
        loginWithUsernamePassword(userId, userId);
        return;
    }
    if (buttonIndex != 1)
        return;
    // What the settings' logout does, then the login screen on the current stack.
    auto hud = platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    std::weak_ptr<platform::ProgressHUD> weakHud = hud;
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(true, [weakHud](const platform::Json&, const std::optional<platform::ChatError>&) {
        if (auto shown = weakHud.lock())
            shown->hide(true);
        auto& defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setString("accessToken", "");
        defaults.synchronize();
        auto delegate = AppDelegate::sharedAppDelegate();
        auto current = delegate ? delegate->dqViewController() : nullptr;
        if (auto navigation = current ? current->navigationController() : nullptr)
            navigation->pushViewController(std::make_shared<QXLoginViewController>(), true);
    });
}

void QXTabBarController::loginWithUsernamePassword(const std::string& username, const std::string& password)
{
    QXLoginSession::loginWithUsernamePassword(username, password);
}

void QXTabBarController::didServersChanged() { platform::NotificationCenter::defaultCenter().post("loginStateChange", false); }

void QXTabBarController::didAppkeyChanged() { platform::NotificationCenter::defaultCenter().post("loginStateChange", false); }

void QXTabBarController::willAutoReconnect()
{
    if (!platform::UserDefaults::standardUserDefaults().boolForKey("identifier_showreconnect_enable"))
        return;
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("reconnection.ongoing"));
}

void QXTabBarController::didAutoReconnectFinishedWithError(const std::optional<platform::ChatError>& error)
{
    if (!platform::UserDefaults::standardUserDefaults().boolForKey("identifier_showreconnect_enable"))
        return;
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey(error ? "reconnection.fail" : "reconnection.success"));
}
