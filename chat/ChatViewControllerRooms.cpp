/*
 * Takes the chat screen into a chat room and out of it, and shows what happens there as short
 * hints. Joining puts up a progress display and waits for the client's answer, which either
 * records the room for the current user or reports the failure. If the screen is gone by then, the
 * membership just gained is given up again through the same leave path that removes the room's
 * conversation. Being removed from the room closes the screen, and the contact action opens the
 * detail page of a group or a room.
 */
#include "chat/ChatViewController.h"

#include "chat/DXMessageToolBar.h"
#include "chat/OnceJoinedChatrooms.h"
#include "chat/UIViewControllerHUD.h"
#include "chat/contacts/ChatGroupDetailViewController.h"
#include "chat/contacts/ChatroomDetailViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/NavigationController.h"

namespace {

bool joinedAll(const std::optional<platform::ChatError>& error)
{
    // Already in the room is in the room.
    return !error || error->code == platform::ChatError::ChatroomAlreadyJoined;
}

std::string roomText(const std::string& key) { return platform::Bundle::localizedStringForKey(key); }

} // namespace

// The callback may outlive the screen, so it holds a weak reference and its own copy of the id.
void ChatViewController::joinChatroom(const std::string& chatroomId)
{
    UIViewControllerHUD::showHudInViewHint(*this, *view(), roomText("chatroom.joining"));
    std::weak_ptr<ChatViewController> weakSelf = std::static_pointer_cast<ChatViewController>(shared_from_this());
    platform::ChatClient::shared().asyncJoinChatroom(
        chatroomId, [weakSelf, chatroomId](const platform::ChatChatroom& chatroom, const std::optional<platform::ChatError>& error) {
            auto self = weakSelf.lock();
            if (!self) {
                // The screen went before the room let the user in: out again, with its messages.
                if (joinedAll(error))
                    leaveChatroom(chatroomId);
                return;
            }
            // Hidden before the outcome is looked at, so the progress display goes on success and
            // failure alike.
            UIViewControllerHUD::hideHud(*self);
            if (joinedAll(error))
                self->saveChatroom(chatroom);
            else
                UIViewControllerHUD::showHint(platform::format(roomText("chatroom.joinFailed"), chatroomId));
        });
}

void ChatViewController::saveChatroom(const platform::ChatChatroom& chatroom)
{
    OnceJoinedChatrooms::add(OnceJoinedChatrooms::currentUser(), chatroom.chatroomId, chatroom.chatroomSubject);
}

void ChatViewController::leaveChatroom(const std::string& chatroomId)
{
    // The conversation is removed only once the leave has been answered, and whatever error the
    // answer carries.
    platform::ChatClient::shared().asyncLeaveChatroom(chatroomId, [chatroomId](const platform::ChatChatroom&, const std::optional<platform::ChatError>&) {
        platform::ChatClient::shared().removeConversationByChatter(chatroomId, true, true);
    });
}

void ChatViewController::showRoomHint(const std::string& hint)
{
    // The offset follows the input bar's height: a 46-point bar gives 4, one grown to 90 gives
    // -40. Before the bar exists its default height stands in.
    UIViewControllerHUD::showHintYOffset(hint, 50 - (chatToolBar_ ? chatToolBar_->frame().height() : DXMessageToolBar::defaultHeight()));
}

void ChatViewController::chatroomOccupantDidJoin(const platform::ChatChatroom& chatroom, const std::string& username)
{
    showRoomHint(platform::format(roomText("chatroom.join"), username, chatroom.chatroomId));
}

void ChatViewController::chatroomOccupantDidLeave(const platform::ChatChatroom& chatroom, const std::string& username)
{
    showRoomHint(platform::format(roomText("chatroom.leave"), username, chatroom.chatroomId));
}

void ChatViewController::beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int)
{
    if (chatroom.chatroomId != chatter_)
        return;
    // Set before the pop, so code that runs while the screen is closing already finds it true.
    isKicked_ = true;
    showRoomHint(platform::format(roomText("chatroom.remove"), chatroom.chatroomId));
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void ChatViewController::showRoomContact()
{
    view()->endEditing(true);
    auto navigation = navigationController();
    if (!navigation)
        return;
    // Type 1 opens the group page and type 2 the room page; for another type nothing is pushed,
    // though editing has already ended.
    if (conversationType_ == 1)
        navigation->pushViewController(ChatGroupDetailViewController::initWithGroupId(chatter_), true);
    else if (conversationType_ == 2)
        navigation->pushViewController(ChatroomDetailViewController::initWithChatroomId(chatter_), true);
}
