/*
 * Hosts the chat list, contacts and settings as three tabs and turns chat, contact and call events
 * into badges, sounds, notifications, alerts and screens. viewDidLoad registers for the events and
 * builds the tabs that the handlers refresh. A lost login ends in a "loginStateChange" post with
 * false. Calls in both directions go through presentCall, which stops listening for call events
 * until "callControllerClose" arrives. A tapped notification walks the navigation stack to find or
 * open its chat.
 */
#include "chat/contacts/MainViewController.h"

#include "chat/ChatListViewController.h"
#include "chat/ChatViewController.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/MessageAlerts.h"
#include "chat/RobotManager.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/ApplyViewController.h"
#include "chat/contacts/CallViewController.h"
#include "chat/contacts/ContactsViewController.h"
#include "chat/contacts/SettingsViewController.h"
#include "platform/av/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <set>

namespace {

std::string mainText(const char* key) { return platform::Bundle::localizedStringForKey(key); }

void showAlert(const std::string& title, const std::string& message, int tag, std::weak_ptr<platform::AlertViewDelegate> delegate,
               const std::string& cancel, const std::vector<std::string>& others = {})
{
    auto alert = platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(title, message, std::move(delegate),
                                                                                                    cancel, others);
    alert->setTag(tag);
    alert->show();
}

} // namespace

MainViewController::~MainViewController()
{
    // shared_from_this can no longer be used during destruction, so both removals go by the plain
    // pointer instead of self().
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    unregisterNotifications();
}

std::shared_ptr<MainViewController> MainViewController::self()
{
    // Works only while a shared pointer owns this object, so it must not be called from the
    // constructor or destructor.
    return std::static_pointer_cast<MainViewController>(shared_from_this());
}

void MainViewController::viewDidLoad()
{
    platform::TabBarController::viewDidLoad();
    if (platform::Device::current().systemVersionNumber() >= 7)
        setEdgesForExtendedLayout(0);
    setTitle(mainText("title.conversation"));
    // From here on events may arrive although the tabs do not exist yet; the handlers for unread
    // counts and network state therefore test chatListVC_ first.
    registerNotifications();

    // The observers are removed in the destructor, so a strong capture in these closures would
    // keep the object alive and the destructor would never run.
    std::weak_ptr<MainViewController> weak = self();
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, "setupUntreatedApplyCount", [weak](const platform::Notification&) {
        if (auto alive = weak.lock())
            alive->setupUntreatedApplyCount();
    });
    center.addObserver(this, "callOutWithChatter", [weak](const platform::Notification& notification) {
        if (auto alive = weak.lock())
            alive->callOutWithChatter(notification);
    });
    center.addObserver(this, "callControllerClose", [weak](const platform::Notification& notification) {
        if (auto alive = weak.lock())
            alive->callControllerClose(notification);
    });

    // Has to come before the add button, which targets contactsVC_, and before the two counts at
    // the end, which write to the tabs' bar items.
    setupSubviews();
    setSelectedIndex(0);

    auto addButton = std::make_shared<platform::Button>(platform::Rect(0, 0, 44, 44));
    addButton->setImage(platform::Image::named("add.png"), platform::ControlStateNormal);
    std::weak_ptr<ContactsViewController> contacts = contactsVC_;
    addButton->addTarget(contactsVC_.get(), [contacts](platform::Control&) {
        if (auto alive = contacts.lock())
            alive->addFriendAction();
    }, platform::Control::TouchUpInside);
    // Kept in a field because the item is shown only on the contacts tab and has to be put back
    // each time that tab is chosen.
    addFriendItem_ = platform::BarButtonItem::initWithCustomView(addButton);

    setupUnreadMessageCount();
    setupUntreatedApplyCount();
}

void MainViewController::setupSubviews()
{
    tabBar()->setBackgroundImage(platform::Image::named("tabbarBackground")->stretchableImageWithLeftCapWidthTopCapHeight(25, 25));
    tabBar()->setSelectionIndicatorImage(platform::Image::named("tabbarSelectBg")->stretchableImageWithLeftCapWidthTopCapHeight(25, 25));

    chatListVC_ = std::make_shared<ChatListViewController>();
    // Passes on the last known state, which networkChanged may have stored before this screen
    // existed.
    chatListVC_->networkChanged(platform::ChatConnectionState(connectionState_));
    // The tags 0, 1 and 2 given here are what tabBarDidSelectItem switches on; change them
    // together.
    chatListVC_->setTabBarItem(platform::TabBarItem::initWithTitleImageTag(mainText("title.conversation"), nullptr, 0));

    contactsVC_ = ContactsViewController::initWithNibNameBundle();
    contactsVC_->setTabBarItem(platform::TabBarItem::initWithTitleImageTag(mainText("title.addressbook"), nullptr, 1));

    settingsVC_ = SettingsViewController::init();
    settingsVC_->setTabBarItem(platform::TabBarItem::initWithTitleImageTag(mainText("title.setting"), nullptr, 2));
    settingsVC_->view()->setAutoresizingMask(platform::FlexibleHeight);

    setViewControllers({chatListVC_, contactsVC_, settingsVC_});
}

void MainViewController::tabBarDidSelectItem(platform::TabBar&, platform::TabBarItem& item)
{
    switch (item.tag()) {
    case 0:
        setTitle(mainText("title.conversation"));
        navigationItem().rightBarButtonItem = nullptr;
        break;
    case 1:
        setTitle(mainText("title.addressbook"));
        navigationItem().rightBarButtonItem = addFriendItem_;
        break;
    case 2:
        setTitle(mainText("title.setting"));
        navigationItem().rightBarButtonItem = nullptr;
        // The settings are refreshed on each visit, as they may have changed while another tab was
        // showing.
        settingsVC_->refreshConfig();
        break;
    // An unknown tag leaves before the navigation bar is updated, since nothing was changed.
    default: return;
    }
    if (auto stack = navigationController())
        stack->updateNavigationBar();
}

void MainViewController::registerNotifications()
{
    // Removing first makes a repeated call harmless: this object is not left registered twice and
    // does not hear each event twice.
    unregisterNotifications();
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(self()));
    platform::ChatCallManager::shared().addDelegate(std::static_pointer_cast<platform::ChatCallManagerDelegate>(self()));
}

void MainViewController::unregisterNotifications()
{
    platform::ChatClient::shared().removeDelegate(this);
    platform::ChatCallManager::shared().removeDelegate(this);
}

void MainViewController::setupUnreadMessageCount()
{
    int unread = 0;
    // Conversations with 2, 0 and 5 unread messages give 7, shown on both the tab and the
    // application icon. At zero the tab gets an empty string, not "0".
    for (const auto& conversation : platform::ChatClient::shared().conversations())
        unread += conversation->unreadMessagesCount();
    if (chatListVC_ && chatListVC_->tabBarItem())
        chatListVC_->tabBarItem()->setBadgeValue(unread > 0 ? std::to_string(unread) : std::string());
    platform::Application::shared().setApplicationIconBadgeNumber(unread);
}

void MainViewController::setupUntreatedApplyCount()
{
    // Counts the shared application screen's list, not the stored one, so that list has to be up
    // to date before "setupUntreatedApplyCount" is posted.
    const size_t count = ApplyViewController::shareController()->dataSource().size();
    if (contactsVC_ && contactsVC_->tabBarItem())
        contactsVC_->tabBarItem()->setBadgeValue(count > 0 ? std::to_string(count) : std::string());
}

void MainViewController::networkChanged(unsigned connectionState)
{
    // Stored even when there is no chat list yet, so that setupSubviews can hand it over later.
    connectionState_ = connectionState;
    if (chatListVC_)
        chatListVC_->networkChanged(platform::ChatConnectionState(connectionState));
}

bool MainViewController::needShowNotification(const std::string& chatter) const
{
    return MessageAlerts::needShowNotification(chatter);
}

bool MainViewController::passSoundFloor()
{
    // Sounds played here and sounds of local notifications share lastPlaySoundDate_, so they are
    // limited together and not each on its own.
    return MessageAlerts::passSoundFloor(lastPlaySoundDate_, kSoundFloor);
}

void MainViewController::playSoundAndVibration()
{
    if (!passSoundFloor())
        return;
    IMCDDeviceManager::sharedInstance().playNewMessageSound();
    IMCDDeviceManager::sharedInstance().playVibration();
}

void MainViewController::showNotificationWithMessage(const platform::ChatMessage& message)
{
    // The texts are filled in by position, so their order has to follow the fields of
    // NotificationTexts.
    const MessageAlerts::NotificationTexts texts{
        "[图片]", "视频消息", "[位置信息]", "[语言消息]", mainText("receiveMessage"), mainText("open")};
    // The sound limit affects only an argument: a message that comes too soon after the last sound
    // still gets its notification.
    platform::Application::shared().scheduleLocalNotification(
        MessageAlerts::newMessageNotification(message, texts, passSoundFloor()));
}

void MainViewController::_removeBuddies(const std::vector<std::string>& usernames)
{
    // Guards the call to front() at the end as well, which is undefined on an empty vector.
    if (usernames.empty())
        return;
    platform::ChatClient::shared().removeConversationsByChatters(usernames, true, true);
    if (chatListVC_)
        chatListVC_->refreshDataSource();
    if (auto stack = navigationController()) {
        // Edits a copy of the stack and sets it back whole, so a chat with one of these users is
        // taken out even when other screens lie on top of it. The search stops at the first such
        // chat.
        auto screens = stack->viewControllers();
        const auto found = std::find_if(screens.begin(), screens.end(), [&](const auto& screen) {
            auto chat = std::dynamic_pointer_cast<ChatViewController>(screen);
            return chat && std::find(usernames.begin(), usernames.end(), chat->chatter()) != usernames.end();
        });
        if (found != screens.end()) {
            screens.erase(found);
            stack->setViewControllers(screens, true);
        }
    }
    // Only the first name appears in the hint, however many were removed.
    UIViewControllerHUD::showHint(platform::format("%@ %@", mainText("delete"), usernames.front()));
}

void MainViewController::didUpdateConversationList(const std::vector<std::shared_ptr<platform::ChatConversation>>&)
{
    setupUnreadMessageCount();
    if (chatListVC_)
        chatListVC_->refreshDataSource();
}

void MainViewController::didUnreadMessagesCountChanged() { setupUnreadMessageCount(); }

void MainViewController::didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>&) { setupUnreadMessageCount(); }

void MainViewController::didReceiveMessage(const platform::ChatMessagePtr& message)
{
    if (!message)
        return;
    // One-to-one messages skip the needShowNotification check; it is asked only about other kinds
    // of chat, by the conversation's name.
    if (message->chatType != platform::ChatType::Chat && !needShowNotification(message->conversationChatter))
        return;
    // Only the background state leads to a notification. An inactive application, like an active
    // one, gets the sound and vibration.
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Background)
        showNotificationWithMessage(*message);
    else
        playSoundAndVibration();
}

void MainViewController::didReceiveCmdMessage(const platform::ChatMessagePtr&) { UIViewControllerHUD::showHint(mainText("receiveCmd")); }

void MainViewController::didLoginWithInfoError(const platform::Json&, const std::optional<platform::ChatError>& error)
{
    if (!error)
        return;
    // The cancel button means waiting and the other one means logging out;
    // alertViewClickedButtonAtIndex tells them apart by the RetryAlert tag.
    showAlert(mainText("prompt"), mainText("reconnection.retry"), RetryAlert, std::static_pointer_cast<platform::AlertViewDelegate>(self()),
              mainText("reconnection.wait"), {mainText("logout")});
    if (chatListVC_)
        chatListVC_->isConnect(false);
}

void MainViewController::didReceiveBuddyRequest(const std::string& username, const std::string&)
{
    playSoundAndVibration();
    // Wider than the test in didReceiveMessage: an inactive application gets this notification
    // too, and the sound above is tried in every state.
    if (platform::Application::shared().applicationState() != platform::ApplicationState::Active) {
        platform::LocalNotification notification;
        // Due at the current time, so it is not held back for later.
        notification.fireDate = platform::RunLoop::main().now();
        notification.alertBody = platform::format(mainText("friend.somebodyAddWithName"), username);
        notification.alertAction = mainText("open");
        notification.timeZone = platform::TimeZone::defaultName();
        platform::Application::shared().scheduleLocalNotification(notification);
    }
    contactsVC_->reloadApplyView();
}

void MainViewController::didUpdateBuddyList(const std::vector<std::string>& buddyList, const std::vector<std::string>& changedBuddies,
                                            bool isAdd)
{
    // For an addition the full list is compared with the conversations and changedBuddies is not
    // used; for a removal it is the other way round.
    if (isAdd) {
        std::set<std::string> buddies;
        for (const auto& name : buddyList) {
            if (!name.empty())
                buddies.insert(name);
        }
        std::vector<std::string> strangers;
        for (const auto& conversation : platform::ChatClient::shared().conversations()) {
            // With ann and bob as buddies, one-to-one conversations with ann and carl leave carl
            // as a stranger. Group chats are passed over here and robots just below, as neither
            // needs to be in the buddy list.
            if (conversation->conversationType() != platform::ChatType::Chat || buddies.count(conversation->chatter()))
                continue;
            if (RobotManager::sharedInstance().isRobotWithUsername(conversation->chatter()))
                continue;
            strangers.push_back(conversation->chatter());
        }
        // Does nothing when there are no strangers, but the contacts are reloaded either way
        // because a buddy was added.
        _removeBuddies(strangers);
        contactsVC_->reloadDataSource();
        return;
    }
    std::vector<std::string> removed;
    for (const auto& name : changedBuddies) {
        if (!name.empty())
            removed.push_back(name);
    }
    if (removed.empty())
        return;
    _removeBuddies(removed);
    contactsVC_->reloadDataSource();
}

void MainViewController::didRemovedByBuddy(const std::string& username)
{
    _removeBuddies({username});
    contactsVC_->reloadDataSource();
}

void MainViewController::didAcceptedByBuddy(const std::string&) { contactsVC_->reloadDataSource(); }

void MainViewController::didRejectedByBuddy(const std::string& username)
{
    ShowOkAlert(platform::format(mainText("friend.beRefusedToAdd"), username));
}

void MainViewController::didAcceptBuddySucceed(const std::string&) { contactsVC_->reloadDataSource(); }

void MainViewController::didReceiveGroupInvitationFrom(const std::string&, const std::string&, const std::string&)
{
    playSoundAndVibration();
    contactsVC_->reloadGroupView();
}

void MainViewController::didReceiveApplyToJoinGroup(const std::string&, const std::string&, const std::optional<platform::ChatError>& error)
{
    // A failed application makes no sound and leaves the group view as it is.
    if (error)
        return;
    playSoundAndVibration();
    contactsVC_->reloadGroupView();
}

void MainViewController::didReceiveGroupRejectFrom(const std::string&, const std::string& invitee, const std::string&)
{
    ShowOkAlert(platform::format(mainText("friend.beRefusedToAdd"), invitee));
}

void MainViewController::didReceiveAcceptApplyToJoinGroup(const std::string&, const std::string& groupName)
{
    UIViewControllerHUD::showHint(platform::format(mainText("group.agreedAndJoined"), groupName));
}

void MainViewController::didReceiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string&)
{
    UIViewControllerHUD::showHint(platform::format(mainText("chatroom.somebodyInvite"), inviter, chatroomId));
}

void MainViewController::loseLogin(AlertTag tag)
{
    std::weak_ptr<MainViewController> weak = self();
    // The alert waits for the log-off to finish and is shown whatever its result, as neither
    // argument is looked at. The weak capture covers a screen that has gone by then.
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(false, [weak, tag](const platform::Json&, const auto&) {
        auto alive = weak.lock();
        if (!alive)
            return;
        // The tag chooses the text now and is read again when the button is pressed, where both
        // tags post the login change.
        showAlert(mainText("prompt"), mainText(tag == OtherDeviceAlert ? "loginAtOtherDevice" : "loginUserRemoveFromServer"), tag,
                  std::static_pointer_cast<platform::AlertViewDelegate>(alive), mainText("ok"));
    });
}

void MainViewController::didLoginFromOtherDevice() { loseLogin(OtherDeviceAlert); }

void MainViewController::didRemovedFromServer() { loseLogin(RemovedAlert); }

void MainViewController::didServersChanged() { platform::NotificationCenter::defaultCenter().post("loginStateChange", false); }

void MainViewController::didAppkeyChanged() { platform::NotificationCenter::defaultCenter().post("loginStateChange", false); }

void MainViewController::showReconnectionHint(const std::string& key)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    // The hints are off unless the key exists and is true, so a fresh installation shows none.
    if (!defaults.objectForKey("identifier_showreconnect_enable") || !defaults.boolForKey("identifier_showreconnect_enable"))
        return;
    // The old hint goes first, so "ongoing" is not left on screen beside the outcome.
    UIViewControllerHUD::hideHud(*this);
    UIViewControllerHUD::showHint(mainText(key.c_str()));
}

void MainViewController::willAutoReconnect() { showReconnectionHint("reconnection.ongoing"); }

void MainViewController::didAutoReconnectFinishedWithError(const std::optional<platform::ChatError>& error)
{
    showReconnectionHint(error ? "reconnection.fail" : "reconnection.success");
}

void MainViewController::alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex)
{
    switch (alertView.tag()) {
    case RetryAlert:
        // Choosing to wait leaves the session alone; only the logout button goes on.
        if (buttonIndex == alertView.cancelButtonIndex())
            return;
        // The callback captures nothing of this screen, so it still finishes the logout if the
        // screen is gone. The applications are cleared before the login change is announced, so
        // that its observers find the list empty.
        platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(true, [](const platform::Json&, const auto&) {
            ApplyViewController::shareController()->clear();
            platform::NotificationCenter::defaultCenter().post("loginStateChange", false);
        });
        break;
    case OtherDeviceAlert:
    case RemovedAlert: platform::NotificationCenter::defaultCenter().post("loginStateChange", false); break;
    default: break;
    }
}

bool MainViewController::canRecord()
{
    // An answer the user gives later comes after this call has returned: it must not write here.
    auto allowed = std::make_shared<bool>(true);
    // Below system version 7 no permission is asked for and the starting value of true stands.
    if (platform::Device::current().systemVersionNumber() >= 7.0)
        platform::AudioSession::sharedInstance().requestRecordPermission([allowed](bool granted) { *allowed = granted; });
    // Read once, so that the alert and the returned value rest on the same answer.
    const bool permitted = *allowed;
    if (!permitted)
        showAlert(mainText("setting.microphoneNoAuthority"), mainText("setting.microphoneAuthority"), MicrophoneAlert,
                  std::static_pointer_cast<platform::AlertViewDelegate>(self()), mainText("ok"));
    return permitted;
}

void MainViewController::presentCall(const platform::ChatCallSessionPtr& session, bool incoming)
{
    // While the call screen is up this object hears no call events, so a second session cannot
    // present another screen from here. callControllerClose registers it again.
    platform::ChatCallManager::shared().removeDelegate(this);
    auto call = CallViewController::initWithSessionIsIncoming(session, incoming);
    call->setModalPresentationStyle(platform::ModalPresentationStyle::OverFullScreen);
    presentViewController(call, false);
}

void MainViewController::callOutWithChatter(const platform::Notification& notification)
{
    // The pointer form of any_cast gives null for an object of another type instead of throwing.
    const platform::Json* object = std::any_cast<platform::Json>(&notification.object);
    // canRecord comes last because it may ask the user or show an alert, which a malformed request
    // should not cause.
    if (!object || !object->is_object() || !canRecord())
        return;
    const std::string chatter = platform::stringValue(platform::valueForKey(*object, "chatter"));
    const int type = platform::intValue(platform::valueForKey(*object, "type"));
    std::optional<platform::ChatError> error;
    platform::ChatCallSessionPtr session;
    auto& calls = platform::ChatCallManager::shared();
    // Type 1 is a video call and type 0 a voice call; other values are dropped without a message.
    if (type == 1) {
        if (!CallViewController::canVideo())
            return;
        session = calls.asyncMakeVideoCall(chatter, 50, error);
    } else if (type == 0) {
        session = calls.asyncMakeVoiceCall(chatter, 50, error);
    } else {
        return;
    }
    // A session that comes together with an error is not presented; the error is shown instead.
    // With neither, nothing happens.
    if (session && !error) {
        presentCall(session, false);
    } else if (error) {
        // No delegate is given, so pressing the button does not reach
        // alertViewClickedButtonAtIndex and the tag of 0 needs no case there.
        showAlert(mainText("error"), error->description, 0, {}, mainText("ok"));
    }
}

void MainViewController::callControllerClose(const platform::Notification&)
{
    platform::ChatCallManager::shared().addDelegate(std::static_pointer_cast<platform::ChatCallManagerDelegate>(self()));
}

void MainViewController::callSessionStatusChanged(const platform::ChatCallSessionPtr& session, int, const std::optional<platform::ChatError>&)
{
    // Other states of the session are ignored, so a call screen opens only for an accepted one.
    if (!session || session->status != platform::ChatCallSession::Accepted)
        return;
    // When this setting is on, the call is refused before canRecord is reached, and no microphone
    // question or alert appears.
    bool refuse = platform::UserDefaults::standardUserDefaults().boolForKey("isShowPicker");
    if (!refuse)
        refuse = !canRecord();
    // Only video needs the active application and the camera check; a voice call is still
    // presented in the background. canVideo is not asked unless the application is active.
    if (!refuse && session->type == platform::ChatCallSession::Video)
        refuse = platform::Application::shared().applicationState() != platform::ApplicationState::Active || !CallViewController::canVideo();
    if (refuse) {
        platform::ChatCallManager::shared().asyncEndCall(session->sessionId, 3);
        return;
    }
    presentCall(session, true);
}

// Types 0, 1 and 2 pass through; anything else, such as 3 or -1, becomes 0.
int MainViewController::conversationTypeFromMessageType(int type) { return type >= 0 && type <= 2 ? type : 0; }

std::shared_ptr<platform::ViewController> MainViewController::chatScreenForNotification(const platform::Json& userInfo)
{
    const std::string chatter = platform::stringValue(platform::valueForKey(userInfo, "ConversationChatter"));
    const int messageType = platform::intValue(platform::valueForKey(userInfo, "MessageType"));
    auto chat = ChatViewController::initWithChatterConversationType(chatter, conversationTypeFromMessageType(messageType));
    // For type 1 the chatter is a group id, so the title is looked up in the group list. It stays
    // empty if the group is not there. Other types use the chatter itself as the title.
    if (messageType == 1) {
        std::string subject;
        for (const auto& group : platform::ChatClient::shared().groupList()) {
            if (group.groupId == chatter) {
                subject = group.groupSubject;
                break;
            }
        }
        chat->setTitStr(subject);
    } else {
        chat->setTitStr(chatter);
    }
    return chat;
}

void MainViewController::didReceiveLocalNotification(const platform::LocalNotification& notification)
{
    auto stack = navigationController();
    if (!stack)
        return;
    const platform::Json& userInfo = notification.userInfo;
    // A notification without data, such as the one for a friend request, names no chat and just
    // leads to the first tab.
    if (userInfo.is_null() || (userInfo.is_object() && userInfo.empty())) {
        if (chatListVC_) {
            stack->popToViewControllerAnimated(self(), false);
            setSelectedIndex(0);
        }
        return;
    }
    const std::string chatter = platform::stringValue(platform::valueForKey(userInfo, "ConversationChatter"));
    // From the top down: the chat already open ends the walk, another chat gives way to the new
    // one, and anything else is popped until this screen is reached.
    while (auto top = stack->topViewController()) {
        if (auto chat = std::dynamic_pointer_cast<ChatViewController>(top)) {
            // With this screen, chat A and a detail screen on the stack, a notification for A pops
            // the detail screen and then stops at the open chat.
            if (chat->chatter() == chatter)
                return;
            stack->popViewControllerAnimated(false);
            // With chat A on top and a notification for B, only A is replaced; the screens below
            // it stay.
            stack->pushViewController(chatScreenForNotification(userInfo), false);
            return;
        }
        if (top.get() == this) {
            stack->pushViewController(chatScreenForNotification(userInfo), false);
            return;
        }
        // Ends the loop when nothing more can be popped; otherwise the same top screen would come
        // round for ever.
        if (!stack->popViewControllerAnimated(false))
            return;
    }
}

void MainViewController::jumpToChatList()
{
    auto stack = navigationController();
    if (!stack)
        return;
    // An open chat on top is left in place, so the user is not taken out of a conversation.
    if (std::dynamic_pointer_cast<ChatViewController>(stack->topViewController()))
        return;
    if (chatListVC_) {
        stack->popToViewControllerAnimated(self(), false);
        setSelectedIndex(0);
    }
}
