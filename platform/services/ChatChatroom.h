#pragma once

#include <string>

namespace platform {

// A chat room of the service: anyone may join and leave; the service tells who comes and goes.
struct ChatChatroom {
    std::string chatroomId;
    std::string chatroomSubject;
    std::string chatroomDescription;
    int maxOccupantsCount = 0;
    int occupantsCount = 0;

    // The record a screen holds before it has asked the service: the id alone.
    static ChatChatroom chatroomWithId(std::string chatroomId)
    {
        ChatChatroom chatroom;
        chatroom.chatroomId = std::move(chatroomId);
        return chatroom;
    }
};

} // namespace platform
