#pragma once

#include "platform/services/ChatCallSession.h"
#include "platform/services/ChatError.h"

#include <optional>

namespace platform {

// What the call manager tells its listeners, always on the main loop. The reason says why a call
// changed: 3 hung up, 4 rejected, 5 no answer, or the service's own values.
class ChatCallManagerDelegate {
public:
    virtual ~ChatCallManagerDelegate() = default;
    virtual void callSessionStatusChanged(const ChatCallSessionPtr& session, int changeReason,
                                          const std::optional<ChatError>& error) {}
};

} // namespace platform
