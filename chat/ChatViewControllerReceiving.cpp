// The chat screen's receiving: messages of its conversation join the list, and while the user
// sees them they are acknowledged (as the rule allows) and marked read.
#include "chat/ChatViewController.h"

#include "chat/UIViewControllerHUD.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Application.h"

#include <cmath>

// Only one-to-one messages from someone else, not yet acknowledged and with the screen in view,
// can pass; after that the type of the first body decides.
bool ChatViewController::shouldAckMessageRead(const platform::ChatMessage& message, bool read) const
{
    if (message.chatType != platform::ChatType::Chat || message.isAcked)
        return false;
    const std::string me = platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    if (message.from == me)
        return false;
    if (platform::Application::shared().applicationState() == platform::ApplicationState::Background || isInvisible_)
        return false;
    const platform::ChatMessageBody* body = message.firstBody();
    if (!body)
        return false;
    // Text and location count as read once shown, while image, video and voice wait for a caller
    // that passes read as true. didReceiveMessage passes false, so an arriving text is
    // acknowledged at once and an arriving image is not. Other types are refused below.
    switch (body->type) {
    case platform::ChatBodyType::Text:
    case platform::ChatBodyType::Location: return true;
    case platform::ChatBodyType::Image:
    case platform::ChatBodyType::Video:
    case platform::ChatBodyType::Voice: return read;
    }
    return false;
}

// Looks at the screen alone, not the message: an image arriving in view is marked read here
// although shouldAckMessageRead holds back its acknowledgement.
bool ChatViewController::shouldMarkMessageAsRead() const
{
    return platform::Application::shared().applicationState() != platform::ApplicationState::Background && !isInvisible_;
}

void ChatViewController::sendHasReadResponseForMessages(const std::vector<platform::ChatMessagePtr>& messages)
{
    // The task carries its own copy of the list, because the caller's vector may be a temporary,
    // as in didReceiveMessage.
    serially([messages](ChatViewController&) {
        for (const auto& message : messages)
            platform::ChatClient::shared().sendReadAckForMessage(message);
    });
}

void ChatViewController::markMessagesAsRead(const std::vector<platform::ChatMessagePtr>& messages)
{
    serially([messages](ChatViewController& self) {
        // Tested inside the task, so it is the conversation at the time of running that counts.
        if (!self.conversation_)
            return;
        for (const auto& message : messages)
            self.conversation_->markMessageWithIdAsRead(message->messageId);
    });
}

void ChatViewController::didReceiveMessage(const platform::ChatMessagePtr& message)
{
    if (!message || message->conversationChatter != chatter_)
        return;
    addMessage(message);
    if (shouldAckMessageRead(*message, false))
        sendHasReadResponseForMessages({message});
    if (shouldMarkMessageAsRead())
        markMessagesAsRead({message});
}

void ChatViewController::didFinishedReceiveOfflineMessages(const std::vector<platform::ChatMessagePtr>& offlineMessages)
{
    if (offlineMessages.empty())
        return;
    if (shouldMarkMessageAsRead())
        markAllRead();
    chatTagDate_.reset();
    // The clock value times 1000, rounded, is the base of the load's upper bound: 12.3456 gives
    // 12346, and 12347 is passed. The count covers what is already listed plus the newcomers, so
    // 20 listed and 3 offline messages ask for 23.
    const long long now = static_cast<long long>(std::llround(platform::RunLoop::main().now() * 1000));
    loadMoreMessagesFromCountAppend(now + 1, static_cast<int>(messages_.size() + offlineMessages.size()), false);
}

// A command message of this conversation shows a hint and adds no row.
void ChatViewController::didReceiveCmdMessage(const platform::ChatMessagePtr& cmdMessage)
{
    if (cmdMessage && cmdMessage->conversationChatter == chatter_)
        UIViewControllerHUD::showHint(platform::Bundle::localizedStringForKey("receiveCmd"));
}
