#pragma once

#include "platform/services/ChatMessage.h"

#include <string>
#include <vector>

namespace platform {

// One conversation of a user. Reads go to the client's store each time, so the counts and the
// latest message are those of the moment asked. Main thread.
class ChatConversation {
public:
    ChatConversation(std::string owner, std::string chatter, ChatType type);

    const std::string& chatter() const { return chatter_; }
    ChatType conversationType() const { return type_; }
    int unreadMessagesCount() const;
    // Null when the conversation has no message.
    ChatMessagePtr latestMessage() const;
    // Up to count messages older than the time (ms; 0: the newest), oldest first.
    std::vector<ChatMessagePtr> loadNumbersOfMessages(int count, long long before) const;
    void markAllMessagesAsRead(bool isRead);
    void markMessageWithIdAsRead(const std::string& messageId);
    void removeMessage(const ChatMessagePtr& message);
    void removeAllMessages();
    // Keeps a message made here (a notice the app inserts) in the conversation.
    void addMessage(const ChatMessagePtr& message);
    // What the app keeps with the conversation (a group's subject, say): an object, empty at
    // first, kept in the store until the conversation is removed.
    Json ext() const;
    void setExt(const Json& ext);

private:
    std::string owner_;
    std::string chatter_;
    ChatType type_;
};

} // namespace platform
