#pragma once

#include "platform/services/ChatMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ChatConversation;
class PersistentStore;

// The chat client's local data, in one SQLite file under <home>/Library/chat/: its settings
// (automatic login, the user to log in again) and each user's conversations and messages, so
// that they survive a restart. No password is ever written here.
class ChatStore {
public:
    // The store of the current home. When the file cannot be used (damaged, no room) the data
    // lives in memory for this run, and the log says so.
    static std::unique_ptr<ChatStore> open();
    ~ChatStore();

    std::optional<std::string> setting(std::string_view key);
    void setSetting(std::string_view key, std::string_view value);
    void removeSetting(std::string_view key);

    // Adds the conversation when it is missing; true when it is new.
    bool addConversation(const std::string& owner, const std::string& chatter, ChatType type);
    // Keeps a message in its conversation, which is made when missing; true when the
    // conversation is new. A message id already stored is not stored twice.
    bool addMessage(const std::string& owner, const ChatMessage& message);
    // The owner's conversations in the order they began, with their unread counts.
    std::vector<std::shared_ptr<ChatConversation>> conversations(const std::string& owner);

private:
    explicit ChatStore(std::shared_ptr<PersistentStore> store);
    bool createTables();
    std::optional<ChatMessage> latestMessage(const std::string& owner, const std::string& chatter);

    std::shared_ptr<PersistentStore> store_;
};

} // namespace platform
