#pragma once

#include "platform/services/ChatMessage.h"

#include <memory>

class MessageModel;

// Turns a chat message into the model its row shows: on which side it stands (the logged-in
// chat user's own, or written here logged out, or not), and the fields of its body's kind. A voice message without an
// extension gets {"isPlayed": NO}, saved at once; nothing else is written. Safe on a chat
// screen's queue.
class MessageModelManager {
public:
    static std::shared_ptr<MessageModel> modelWithMessage(const platform::ChatMessagePtr& message);
};
