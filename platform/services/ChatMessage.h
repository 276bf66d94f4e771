#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace platform {

// Who a conversation is with: one person, a group, or a chat room.
enum class ChatType : int { Chat = 0, GroupChat = 1, ChatRoom = 2 };

// A chat message as the client stores it. Only the text body exists so far; pictures, voice,
// video and places join it with the chat screens.
struct ChatMessage {
    std::string messageId;
    // The other side of the conversation: the sender of a received one-to-one message, else the group or room.
    std::string conversationChatter;
    std::string from;
    std::string to;
    ChatType chatType = ChatType::Chat;
    long long timestamp = 0; // milliseconds since 1970
    bool isRead = false;
    std::string text;
    Json ext = Json::object();
};

} // namespace platform
