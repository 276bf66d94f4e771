#pragma once

#include "platform/services/ChatMessage.h"

#include <optional>
#include <string>

namespace platform {

// One conversation of the logged-in user, as the chat store knew it when asked.
class ChatConversation {
public:
    ChatConversation(std::string chatter, ChatType type, int unreadMessagesCount,
                     std::optional<ChatMessage> latestMessage);

    const std::string& chatter() const { return chatter_; }
    ChatType conversationType() const { return type_; }
    int unreadMessagesCount() const { return unreadMessagesCount_; }
    const std::optional<ChatMessage>& latestMessage() const { return latestMessage_; }

private:
    std::string chatter_;
    ChatType type_;
    int unreadMessagesCount_;
    std::optional<ChatMessage> latestMessage_;
};

} // namespace platform
