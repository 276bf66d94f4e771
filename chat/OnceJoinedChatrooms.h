#pragma once

#include "platform/foundation/Json.h"

#include <string>

// The chat rooms the chat user has joined on this device: a user default per chat account,
// "OnceJoinedChatrooms_<user>", a dictionary from room id to subject ("" without one). Every
// change reads it, changes a copy and writes it back, synchronised.
class OnceJoinedChatrooms {
public:
    // The logged-in chat user; empty while logged out.
    static std::string currentUser();
    // The dictionary for the user; an empty object when none is kept.
    static platform::Json rooms(const std::string& user);
    // Adds the room unless it is kept already (the first subject stays).
    static void add(const std::string& user, const std::string& chatroomId, const std::string& subject);
    static void remove(const std::string& user, const std::string& chatroomId);
};
