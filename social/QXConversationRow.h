#pragma once

#include "platform/foundation/Json.h"

#include <memory>

namespace platform {
class ChatConversation;
}

// A row of the messages tab's conversations: the app server's record of the partner
// ({"userId", "nickname", "name", "userType", "headUrl"}) and the chat conversation with them.
struct QXConversationRow {
    platform::Json peer;
    std::shared_ptr<platform::ChatConversation> conversation;
};
