#include "platform/services/ChatConversation.h"

namespace platform {

ChatConversation::ChatConversation(std::string chatter, ChatType type, int unreadMessagesCount,
                                   std::optional<ChatMessage> latestMessage)
    : chatter_(std::move(chatter))
    , type_(type)
    , unreadMessagesCount_(unreadMessagesCount)
    , latestMessage_(std::move(latestMessage))
{
}

} // namespace platform
