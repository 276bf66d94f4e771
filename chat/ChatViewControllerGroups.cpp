// The group paths of the chat screen: its chat closes once the user is out of the group, and it
// empties when the group's details clear the group's history; the hidden clear item asks first.
#include "chat/ChatViewController.h"

#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/IMAlertView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/NavigationController.h"

namespace {

std::string groupText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

// The group a notification names: its object, as text or as a JSON string (the driver's).
std::string namedGroup(const platform::Notification& notification)
{
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the two
    // forms can be tried in turn; an object of another type ends as an empty name.
    if (const auto* text = std::any_cast<std::string>(&notification.object))
        return *text;
    if (const auto* json = std::any_cast<platform::Json>(&notification.object); json && json->is_string())
        return json->get<std::string>();
    return {};
}

} // namespace

void ChatViewController::observeGroupAndCallNotifications()
{
    // shared_from_this needs the screen to be held by a shared_ptr already, so this cannot run
    // from the constructor. The observers hold it weakly, so a registration does not keep a closed
    // chat alive.
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    auto& center = platform::NotificationCenter::defaultCenter();
    // Passing the notification's address marks the request as coming from outside; null is kept
    // for the clear item, which asks first.
    center.addObserver(this, "RemoveAllMessages", [weakSelf](const platform::Notification& notification) {
        if (auto self = weakSelf.lock())
            self->removeAllMessages(&notification);
    });
    center.addObserver(this, "ExitGroup", [weakSelf](const platform::Notification&) {
        if (auto self = weakSelf.lock())
            self->exitGroup();
    });
    center.addObserver(this, "insertCallMessage", [weakSelf](const platform::Notification& notification) {
        if (auto self = weakSelf.lock())
            self->insertCallMessage(notification);
    });
    // Both names share one handler, which tells them apart by the object: a JSON dictionary covers
    // the chat, anything else uncovers it.
    for (const char* name : {"callOutWithChatter", "callControllerClose"}) {
        center.addObserver(this, name, [weakSelf](const platform::Notification& notification) {
            if (auto self = weakSelf.lock())
                self->handleCallNotification(notification);
        });
    }
}

void ChatViewController::exitGroup()
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Holds the screen through both pops, since the navigation stack may give up its own
    // reference.
    auto self = shared_from_this();
    // Screens above the chat go first, so that the second pop takes the chat itself: list, chat,
    // details becomes list, chat, then list.
    navigation->popToViewControllerAnimated(self, false);
    navigation->popViewControllerAnimated(true);
}

void ChatViewController::groupDidLeave(const platform::ChatGroup& group, int, const std::optional<platform::ChatError>&)
{
    // The event names its group, and leaving a different one must not close this chat.
    if (!isChatGroup() || group.groupId != chatter_)
        return;
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto self = shared_from_this();
    navigation->popToViewControllerAnimated(self, false);
    navigation->popViewControllerAnimated(false);
}

void ChatViewController::removeAllMessages(const platform::Notification* notification)
{
    // Another group cleared is no business of this chat, not even to say it is empty.
    if (notification && (!isChatGroup() || !conversation_ || namedGroup(*notification) != conversation_->chatter()))
        return;
    if (dataSource_.empty()) {
        UIViewControllerHUD::showHint(groupText("message.noMessage"));
        return;
    }
    if (!notification) {
        std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
        IMAlertView::showAlertWithTitleMessageCompletionBlockCancelButtonTitleOtherButtonTitles(
            groupText("prompt"), groupText("sureToDelete"),
            [weakSelf](int buttonIndex, IMAlertView&) {
                auto self = weakSelf.lock();
                // Only button index 1 clears; any other answer leaves the messages alone.
                if (self && buttonIndex == 1)
                    self->clearAllMessages();
            },
            groupText("cancel"), {groupText("ok")});
        // The answer comes through the block, so nothing is cleared on this path yet.
        return;
    }
    clearAllMessages();
    UIViewControllerHUD::showHint(groupText("message.noMessage"));
}

void ChatViewController::clearAllMessages()
{
    if (conversation_)
        conversation_->removeAllMessages();
    messages_.clear();
    // Without a date the last time row reads as 1970, so the next message lies more than 60
    // seconds after it and gets a time row of its own.
    chatTagDate_.reset();
    dataSource_.clear();
    // Comes after the rows are emptied, because the table asks this screen for its row count
    // again.
    tableView_->reloadData();
}
