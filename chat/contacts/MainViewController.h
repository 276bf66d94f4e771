#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatCallManagerDelegate.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/TabBarController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class ChatListViewController;
class ContactsViewController;
class SettingsViewController;

// The root of the sample chat screens, meant to sit at the root of a navigation stack: three
// tabs (conversations, contacts, settings) and the chat client's events for them. It keeps the
// unread and application badges, sounds and vibrates for new messages at most once every three
// seconds (scheduling a notification instead in the background), keeps the lists in step with
// buddy and group events, logs off and says so when the login is lost, and presents the call
// screen for incoming calls and for calls other screens ask for with "callOutWithChatter".
class MainViewController : public platform::TabBarController,
                           public platform::ChatManagerDelegate,
                           public platform::ChatCallManagerDelegate,
                           public platform::AlertViewDelegate {
public:
    static constexpr double kSoundFloor = 3.0;
    enum AlertTag : int { MicrophoneAlert = 0, RetryAlert = 99, OtherDeviceAlert = 100, RemovedAlert = 101 };

    ~MainViewController() override;

    void viewDidLoad() override;
    void tabBarDidSelectItem(platform::TabBar& tabBar, platform::TabBarItem& item) override;

    const std::shared_ptr<ChatListViewController>& chatListVC() const { return chatListVC_; }
    const std::shared_ptr<ContactsViewController>& contactsVC() const { return contactsVC_; }
    const std::shared_ptr<SettingsViewController>& settingsVC() const { return settingsVC_; }
    const std::shared_ptr<platform::BarButtonItem>& addFriendItem() const { return addFriendItem_; }
    std::optional<double> lastPlaySoundDate() const { return lastPlaySoundDate_; }

    void registerNotifications();
    void unregisterNotifications();
    void setupUnreadMessageCount();
    void setupUntreatedApplyCount();
    void networkChanged(unsigned connectionState);
    bool needShowNotification(const std::string& chatter) const;
    void playSoundAndVibration();
    void showNotificationWithMessage(const platform::ChatMessage& message);
    void _removeBuddies(const std::vector<std::string>& usernames);
    bool canRecord();
    void callOutWithChatter(const platform::Notification& notification);
    void callControllerClose(const platform::Notification& notification);
    static int conversationTypeFromMessageType(int type);
    void didReceiveLocalNotification(const platform::LocalNotification& notification);
    void jumpToChatList();

    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

    // The chat client's events.
    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::ChatConversation>>& conversationList) override;
    void didUnreadMessagesCountChanged() override;
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& offlineMessages) override;
    void didReceiveMessage(const platform::ChatMessagePtr& message) override;
    void didReceiveCmdMessage(const platform::ChatMessagePtr& cmdMessage) override;
    void didLoginWithInfoError(const platform::Json& loginInfo, const std::optional<platform::ChatError>& error) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didUpdateBuddyList(const std::vector<std::string>& buddyList, const std::vector<std::string>& changedBuddies,
                            bool isAdd) override;
    void didRemovedByBuddy(const std::string& username) override;
    void didAcceptedByBuddy(const std::string& username) override;
    void didRejectedByBuddy(const std::string& username) override;
    void didAcceptBuddySucceed(const std::string& username) override;
    void didReceiveGroupInvitationFrom(const std::string& groupId, const std::string& inviter, const std::string& message) override;
    void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& applicant,
                                    const std::optional<platform::ChatError>& error) override;
    void didReceiveGroupRejectFrom(const std::string& groupId, const std::string& invitee, const std::string& reason) override;
    void didReceiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName) override;
    void didReceiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string& message) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void didServersChanged() override;
    void didAppkeyChanged() override;
    void willAutoReconnect() override;
    void didAutoReconnectFinishedWithError(const std::optional<platform::ChatError>& error) override;

    // The call manager's event: incoming calls.
    void callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int changeReason,
                                  const std::optional<platform::ChatError>& error) override;

private:
    std::shared_ptr<MainViewController> self();
    void setupSubviews();
    // True when the three-second floor lets a sound through now (and marks it); logs otherwise.
    bool passSoundFloor();
    void loseLogin(AlertTag tag);
    void presentCall(const platform::ChatCallSessionPtr& session, bool incoming);
    void showReconnectionHint(const std::string& key);
    std::shared_ptr<platform::ViewController> chatScreenForNotification(const platform::Json& userInfo);

    std::shared_ptr<ChatListViewController> chatListVC_;
    std::shared_ptr<ContactsViewController> contactsVC_;
    std::shared_ptr<SettingsViewController> settingsVC_;
    std::shared_ptr<platform::BarButtonItem> addFriendItem_;
    unsigned connectionState_ = 0;
    std::optional<double> lastPlaySoundDate_;
};
