/*
 * Gives one owner's view of a conversation by passing each request to the shared chat client's
 * store under the owner and chatter. The object caches no messages or counts. Messages handed out
 * come from the client as shared records, which the client tracks weakly by id in records_.
 * Marking as read therefore changes the store first, then the records still alive, then tells the
 * delegates.
 */
#include "platform/services/ChatConversation.h"

#include "platform/services/ChatClient.h"
#include "platform/services/ChatStore.h"

namespace platform {

ChatConversation::ChatConversation(std::string owner, std::string chatter, ChatType type)
    : owner_(std::move(owner))
    , chatter_(std::move(chatter))
    , type_(type)
{
}

int ChatConversation::unreadMessagesCount() const
{
    return ChatClient::shared().store()->unreadCount(owner_, chatter_);
}

ChatMessagePtr ChatConversation::latestMessage() const
{
    auto latest = ChatClient::shared().store()->latestMessage(owner_, chatter_);
    // An empty result from the store becomes a null pointer, so callers must check before use.
    return latest ? ChatClient::shared().recordFor(*latest) : nullptr;
}

std::vector<ChatMessagePtr> ChatConversation::loadNumbersOfMessages(int count, long long before) const
{
    std::vector<ChatMessagePtr> page;
    for (const auto& message : ChatClient::shared().store()->messages(owner_, chatter_, before, count))
        page.push_back(ChatClient::shared().recordFor(message));
    return page;
}

void ChatConversation::markAllMessagesAsRead(bool isRead)
{
    auto& client = ChatClient::shared();
    // False is ignored entirely: nothing turns unread again and no delegate is called.
    if (!isRead)
        return;
    client.store()->markAllRead(owner_, chatter_);
    for (auto& [id, weak] : client.records_) {
        auto live = weak.lock();
        // An expired record locks to null and is skipped; the store already has its new state.
        if (live && live->conversationChatter == chatter_)
            live->isRead = true;
    }
    // Sent last, so a delegate that asks for the count meets the updated store and records.
    client.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
}

void ChatConversation::markMessageWithIdAsRead(const std::string& messageId)
{
    auto& client = ChatClient::shared();
    client.store()->markRead(owner_, messageId);
    // The id may have no live record, in which case only the store changes; delegates are told
    // either way.
    if (auto found = client.records_.find(messageId); found != client.records_.end()) {
        if (auto live = found->second.lock())
            live->isRead = true;
    }
    client.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
}

void ChatConversation::removeMessage(const ChatMessagePtr& message)
{
    if (message)
        ChatClient::shared().store()->removeMessage(owner_, message->messageId);
}

void ChatConversation::removeAllMessages()
{
    ChatClient::shared().store()->removeAllMessages(owner_, chatter_);
}

void ChatConversation::addMessage(const ChatMessagePtr& message)
{
    if (!message)
        return;
    // Set before storing, so the stored message and the live one both name this conversation,
    // whatever the caller had put there.
    message->conversationChatter = chatter_;
    ChatClient::shared().store()->addMessage(owner_, *message);
    ChatClient::shared().records_[message->messageId] = message;
}

Json ChatConversation::ext() const
{
    return ChatClient::shared().store()->conversationExt(owner_, chatter_);
}

void ChatConversation::setExt(const Json& ext)
{
    ChatClient::shared().store()->setConversationExt(owner_, chatter_, ext);
}

} // namespace platform
