#pragma once

#include "app/MyTabBarControllerDelegate.h"
#include "app/TabBarDelegate.h"
#include "media/CaptureViewControllerDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatCallManagerDelegate.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QXNavigationController;
class QXTabBar;
class liftView;

// The app's root: four navigation stacks swapped in a content view, the custom tab bar with its
// publish button, the left drawer under the content, the login gate in front of the messages
// tab, the me tab and the publish button, and the publish flow. It also carries the chat
// session's app-wide duties: the unread badge, new-message sounds, vibration and local
// notifications, buddy and group notices, and the lost chat login with its alert.
class QXTabBarController : public platform::ViewController,
                           public TabBarDelegate,
                           public CaptureViewControllerDelegate,
                           public platform::ImagePickerControllerDelegate,
                           public platform::ChatManagerDelegate,
                           public platform::ChatCallManagerDelegate,
                           public platform::AlertViewDelegate {
public:
    // Creates the controller with everything it holds and makes it the one share() returns.
    static std::shared_ptr<QXTabBarController> init();
    static std::shared_ptr<QXTabBarController> share();
    ~QXTabBarController() override;

    void loadView() override;
    void viewDidLoad() override;
    std::vector<std::shared_ptr<platform::ViewController>> visibleChildViewControllers() const override;

    const std::vector<std::shared_ptr<QXNavigationController>>& arrayView() const { return arrayView_; }
    int selectedIndex() const { return selectedIndex_; }
    const std::shared_ptr<QXTabBar>& tabBar() const { return tabBar_; }
    // Built on first use: the drawer under the content.
    const std::shared_ptr<liftView>& drawer();
    const std::shared_ptr<platform::View>& transitionView() const { return transitionView_; }
    const std::shared_ptr<platform::View>& dangView() const { return dangView_; }
    bool isYd() const { return isYd_; }
    void setIsYd(bool isYd) { isYd_ = isYd; }
    std::shared_ptr<MyTabBarControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MyTabBarControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void setTabBarTransparent(bool transparent);
    bool tabBarTransparent() const { return false; }
    void setSelectedIndex(int index);
    void displayViewAtIndex(int index);
    void tabBarDidSelectIndex(QXTabBar& tabBar, int index) override;

    // The drawer: the menu button and every drawer row toggle it; swipes act only on tab roots.
    void setToTheRightdian();
    void setToTheRight(platform::GestureRecognizer& recognizer);
    bool isDrawerOpen() const;
    void liftOnClick(int row);

    // The publish flow, started by "fabiaozhanshi".
    void addShow(const platform::Notification& notification);
    void camera();
    void photo();
    void imagePickerControllerDidFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                                           const platform::ImagePickerMediaInfo& info) override;
    void sendVideoPathAndzTime(const std::string& path, int seconds) override;

    // Chat duties.
    static constexpr int kLostLoginAlertTag = 1232;
    // Sounds, vibrations and notification sounds keep at least this far apart.
    static constexpr double kSoundFloor = 3.0;
    void chatInformation();
    void registerNotifications();
    void unregisterNotifications();
    void setupUnreadMessageCount();
    void setupUntreatedApplyCount();
    void networkChanged(unsigned connectionState);
    bool needShowNotification(const std::string& chatter) const;
    void playSoundAndVibration();
    void showNotificationWithMessage(const platform::ChatMessage& message);
    void _removeBuddies(const std::vector<std::string>& usernames);
    void loginWithUsernamePassword(const std::string& username, const std::string& password);
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    std::optional<double> lastPlaySoundDate() const { return lastPlaySoundDate_; }

    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::ChatConversation>>& list) override;
    void didUnreadMessagesCountChanged() override;
    void didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& messages) override;
    void didReceiveMessage(const platform::ChatMessagePtr& message) override;
    void didReceiveCmdMessage(const platform::ChatMessagePtr& message) override;
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override;
    void didUpdateBuddyList(const std::vector<std::string>& buddyList, const std::vector<std::string>& changedBuddies,
                            bool isAdd) override;
    void didRemovedByBuddy(const std::string& username) override;
    void didRejectedByBuddy(const std::string& username) override;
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

    // ---- calls and opened notifications (QXTabBarControllerCalls.cpp)
    // "callOutWithChatter" with {"chatter", "type": 0 voice, 1 video}: places the call.
    void callOutWithChatter(const platform::Notification& notification);
    // A call screen closed: calls come to this controller again.
    void callControllerClose(const platform::Notification& notification);
    // An incoming call shows over everything, unless the picker is up, the microphone or (for a
    // video call) the camera is refused, or the app is not in front: then it ends, reason 3.
    void callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int changeReason,
                                  const std::optional<platform::ChatError>& error) override;
    // Whether the microphone may be used; says so when it may not.
    bool canRecord();
    // A tapped new-message notification opens its chat on the tab shown.
    void didReceiveLocalNotification(const platform::LocalNotification& notification);
    static int conversationTypeFromMessageType(int type);
    void jumpToChatList() {}
    // ---- end calls and opened notifications

private:
    void build();
    void openDrawer();
    void closeDrawer();
    void pushOnLastScreen(const std::shared_ptr<platform::ViewController>& screen, bool animated);
    void pushBehindLogin(const std::shared_ptr<platform::ViewController>& screen);
    void lostChatLogin();
    // Whether the floor lets a sound through now; moves the floor when it does.
    bool passSoundFloor();

    std::vector<std::shared_ptr<QXNavigationController>> arrayView_;
    int selectedIndex_ = 0;
    std::shared_ptr<platform::View> containerView_;
    std::shared_ptr<liftView> liftView_;
    std::shared_ptr<platform::View> transitionView_;
    std::shared_ptr<QXTabBar> tabBar_;
    std::shared_ptr<platform::View> dangView_;
    bool isYd_ = false;
    std::weak_ptr<MyTabBarControllerDelegate> delegate_;
    std::optional<double> lastPlaySoundDate_;
    unsigned connectionState_ = 0;
};
