#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatError.h"
#include "platform/services/ChatMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChatConversation;

enum class ChatConnectionState : int { Connected = 0, Disconnected = 1 };

// What the chat client tells its delegates, always on the main loop. Every method is optional.
class ChatManagerDelegate {
public:
    virtual ~ChatManagerDelegate() = default;

    // Session. The login info is {"username": ...}; the error is empty on success.
    virtual void willAutoLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didAutoLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
    virtual void didServersChanged() {}
    virtual void didAppkeyChanged() {}
    virtual void didConnectionStateChanged(ChatConnectionState connectionState) {}

    // Conversations and messages.
    virtual void didUpdateConversationList(const std::vector<std::shared_ptr<ChatConversation>>& conversationList) {}
    virtual void didUnreadMessagesCountChanged() {}
    virtual void didFinishedReceiveOfflineMessages(const std::vector<ChatMessage>& offlineMessages) {}
    virtual void didReceiveMessage(const ChatMessage& message) {}

    // Groups: the logged-in user's list after a fetch.
    virtual void didUpdateGroupList(const std::vector<std::string>& groupList, const std::optional<ChatError>& error) {}
};

} // namespace platform
