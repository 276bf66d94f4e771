#pragma once

#include "platform/services/ChatMessage.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PersistentStore;

// The chat client's local data, in one SQLite file under <home>/Library/chat/: its settings
// (automatic login, the user to log in again, the relay session and how far its queue was
// read) and each user's conversations and messages, rows kept by owner, so that they survive
// a restart. No password is ever written here. Safe from any thread: the poll thread stores
// what arrives, a chat screen's queue saves extensions.
class ChatStore {
public:
    // The store of the current home. A damaged file is set aside (renamed beside itself with the
    // time) and made anew; when no file can be used (no room, a read-only home) the data lives in
    // memory for this run, and the log says so.
    static std::shared_ptr<ChatStore> open();
    ~ChatStore();
    // What it kept is lost: the file was damaged and made anew, or found empty, or cannot be used
    // and the data lives in memory.
    bool startedOver() const;

    std::optional<std::string> setting(std::string_view key);
    void setSetting(std::string_view key, std::string_view value);
    void removeSetting(std::string_view key);

    // Adds the conversation when it is missing; true when it is new.
    bool addConversation(const std::string& owner, const std::string& chatter, ChatType type);
    struct Added {
        bool newConversation = false;
        bool newMessage = false;
    };
    // Keeps a message in its conversation, which is made when missing. A message id already
    // stored is not stored twice.
    Added addMessage(const std::string& owner, const ChatMessage& message);
    // Writes the message's state, flags, extension and bodies over the stored row.
    void updateMessage(const std::string& owner, const ChatMessage& message);
    void updateMessageExt(const std::string& owner, const std::string& messageId, const Json& ext);
    std::optional<ChatMessage> message(const std::string& owner, const std::string& messageId);
    // The messages the owner sent that are still marked delivering.
    std::vector<ChatMessage> unfinishedSends(const std::string& owner);
    // Up to count messages of the conversation older than the time (ms; 0 or less: the newest),
    // oldest first.
    std::vector<ChatMessage> messages(const std::string& owner, const std::string& chatter, long long before, int count);
    std::optional<ChatMessage> latestMessage(const std::string& owner, const std::string& chatter);
    int unreadCount(const std::string& owner, const std::string& chatter);
    void markAllRead(const std::string& owner, const std::string& chatter);
    void markRead(const std::string& owner, const std::string& messageId);
    void removeMessage(const std::string& owner, const std::string& messageId);
    void removeAllMessages(const std::string& owner, const std::string& chatter);
    void removeConversation(const std::string& owner, const std::string& chatter, bool deleteMessages);
    // The conversation's extension: an object (empty when none was kept, or what was kept does
    // not read as one).
    Json conversationExt(const std::string& owner, const std::string& chatter);
    void setConversationExt(const std::string& owner, const std::string& chatter, const Json& ext);
    // The owner's conversations in the order they began, with their types.
    std::vector<std::pair<std::string, ChatType>> conversations(const std::string& owner);
    // Moves the owner's rows of the first format (text only) into the current one.
    int importOlderMessages(const std::string& owner);

    // Runs the body as one transaction, under the store's lock (the body may call the store).
    bool transaction(const std::function<bool()>& body);

private:
    explicit ChatStore(std::shared_ptr<PersistentStore> store);

    std::recursive_mutex mutex_;
    std::shared_ptr<PersistentStore> store_;
};

} // namespace platform
