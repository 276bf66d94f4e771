#pragma once

#include <string>

namespace platform {
class ChatConversation;
}

// What a conversation is called where lists search it: a robot's nickname or the partner's
// profile nickname (else the user name) for a one-to-one chat, the subject kept in the
// extension for a group (else its id), the id for a chat room.
class ChatConversationSearch {
public:
    static std::string showName(const platform::ChatConversation& conversation);
};
