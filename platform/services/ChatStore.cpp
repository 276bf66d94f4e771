#include "platform/services/ChatStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/services/ChatConversation.h"

namespace platform {

namespace {

ChatMessage messageFromRow(const Json& row)
{
    ChatMessage message;
    message.messageId = stringValue(valueForKey(row, "message_id"));
    message.conversationChatter = stringValue(valueForKey(row, "chatter"));
    message.from = stringValue(valueForKey(row, "sender"));
    message.to = stringValue(valueForKey(row, "receiver"));
    message.chatType = static_cast<ChatType>(intValue(valueForKey(row, "chat_type")));
    message.timestamp = longLongValue(valueForKey(row, "timestamp"));
    message.isRead = boolValue(valueForKey(row, "is_read"));
    message.text = stringValue(valueForKey(row, "text"));
    const auto ext = parseJson(stringValue(valueForKey(row, "ext")));
    message.ext = ext && ext->is_object() ? *ext : Json::object();
    return message;
}

} // namespace

std::unique_ptr<ChatStore> ChatStore::open()
{
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::library(), "chat");
    const std::string path = FileManager::stringByAppendingPathComponent(folder, "chat.sqlite");
    PersistentStoreError error;
    std::shared_ptr<PersistentStore> store;
    if (FileManager::createDirectory(folder))
        store = PersistentStore::openSQLite(path, error);
    std::unique_ptr<ChatStore> chatStore(new ChatStore(store));
    if (store && chatStore->createTables())
        return chatStore;
    // The damaged file stays where it is for someone to look at; this run keeps its chat in memory.
    log("chat store unusable, keeping chat data in memory: " + path + " (" + error.localizedDescription() + ")");
    chatStore.reset(new ChatStore(PersistentStore::openInMemory()));
    chatStore->createTables();
    return chatStore;
}

ChatStore::ChatStore(std::shared_ptr<PersistentStore> store)
    : store_(std::move(store))
{
}

ChatStore::~ChatStore() = default;

bool ChatStore::createTables()
{
    return store_ && store_->execute("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)") &&
           store_->execute("CREATE TABLE IF NOT EXISTS conversations (owner TEXT NOT NULL, chatter TEXT NOT NULL, "
                           "chat_type INTEGER NOT NULL, PRIMARY KEY (owner, chatter))") &&
           store_->execute("CREATE TABLE IF NOT EXISTS messages (owner TEXT NOT NULL, message_id TEXT NOT NULL, "
                           "chatter TEXT NOT NULL, sender TEXT NOT NULL, receiver TEXT NOT NULL, "
                           "chat_type INTEGER NOT NULL, timestamp INTEGER NOT NULL, is_read INTEGER NOT NULL, "
                           "text TEXT NOT NULL, ext TEXT NOT NULL, PRIMARY KEY (owner, message_id))");
}

std::optional<std::string> ChatStore::setting(std::string_view key)
{
    const auto rows = store_->query("SELECT value FROM settings WHERE key = ?", Json::array({key}));
    if (!rows || rows->empty())
        return std::nullopt;
    return stringValue(valueForKey(rows->front(), "value"));
}

void ChatStore::setSetting(std::string_view key, std::string_view value)
{
    store_->execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", Json::array({key, value}));
}

void ChatStore::removeSetting(std::string_view key)
{
    store_->execute("DELETE FROM settings WHERE key = ?", Json::array({key}));
}

bool ChatStore::addConversation(const std::string& owner, const std::string& chatter, ChatType type)
{
    const auto existing =
        store_->query("SELECT 1 FROM conversations WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
    if (existing && !existing->empty())
        return false;
    return store_->execute("INSERT INTO conversations (owner, chatter, chat_type) VALUES (?, ?, ?)",
                           Json::array({owner, chatter, static_cast<int>(type)}));
}

bool ChatStore::addMessage(const std::string& owner, const ChatMessage& message)
{
    const bool isNew = addConversation(owner, message.conversationChatter, message.chatType);
    store_->execute("INSERT OR IGNORE INTO messages (owner, message_id, chatter, sender, receiver, chat_type, "
                    "timestamp, is_read, text, ext) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    Json::array({owner, message.messageId, message.conversationChatter, message.from, message.to,
                                 static_cast<int>(message.chatType), message.timestamp, message.isRead, message.text,
                                 toJsonString(message.ext.is_object() ? message.ext : Json::object())}));
    return isNew;
}

std::optional<ChatMessage> ChatStore::latestMessage(const std::string& owner, const std::string& chatter)
{
    const auto rows = store_->query("SELECT * FROM messages WHERE owner = ? AND chatter = ? "
                                    "ORDER BY timestamp DESC, rowid DESC LIMIT 1",
                                    Json::array({owner, chatter}));
    if (!rows || rows->empty())
        return std::nullopt;
    return messageFromRow(rows->front());
}

std::vector<std::shared_ptr<ChatConversation>> ChatStore::conversations(const std::string& owner)
{
    // A message the user sent is never unread, whatever its flag says.
    const auto rows = store_->query(
        "SELECT c.chatter AS chatter, c.chat_type AS chat_type, "
        "(SELECT count(*) FROM messages m WHERE m.owner = c.owner AND m.chatter = c.chatter "
        "AND m.is_read = 0 AND m.sender != c.owner) AS unread "
        "FROM conversations c WHERE c.owner = ? ORDER BY c.rowid",
        Json::array({owner}));
    std::vector<std::shared_ptr<ChatConversation>> conversations;
    if (!rows)
        return conversations;
    for (const Json& row : *rows) {
        const std::string chatter = stringValue(valueForKey(row, "chatter"));
        conversations.push_back(std::make_shared<ChatConversation>(
            chatter, static_cast<ChatType>(intValue(valueForKey(row, "chat_type"))),
            intValue(valueForKey(row, "unread")), latestMessage(owner, chatter)));
    }
    return conversations;
}

} // namespace platform
