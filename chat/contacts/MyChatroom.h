#pragma once

#include <string>

// A row of the once-joined chat rooms: the room's id and the subject kept for it.
struct MyChatroom {
    std::string chatroomId;
    std::string chatroomName;

    static MyChatroom chatroomWithIdAndName(std::string chatroomId, std::string chatroomName)
    {
        return MyChatroom{std::move(chatroomId), std::move(chatroomName)};
    }
};
