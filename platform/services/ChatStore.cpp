/*
 * Keeps chat settings, conversations and messages in SQLite tables, with the chat rows separated
 * by owner. A message is stored twice over: as JSON holding the whole record, and as a few columns
 * that the queries filter, sort and update. Reads turn rows back into messages through one helper,
 * which drops what does not parse and takes the read flag from its column. Methods that touch the
 * tables hold one recursive mutex, so they can call each other and also run inside a transaction
 * body. A query that fails reads as nothing found, except where a message or conversation is
 * added: there it stops the insert.
 */
#include "platform/services/ChatStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"

namespace platform {

namespace {

// Needs both the json and is_read columns in the row, so a query that feeds it must select them.
// JSON that does not parse to an object gives nullopt, which costs the caller that one message and
// not the whole list.
std::optional<ChatMessage> messageOfRow(const Json& row)
{
    const auto value = parseJson(stringValue(valueForKey(row, "json")));
    if (!value || !value->is_object())
        return std::nullopt;
    ChatMessage message = chatMessageFromJson(*value);
    // The columns are what the store changes in place.
    message.isRead = boolValue(valueForKey(row, "is_read"));
    return message;
}

// The result can be shorter than the rows, since unreadable ones are left out. A page with fewer
// messages than asked for is therefore no proof that the history ends there.
std::vector<ChatMessage> messagesOfRows(const std::optional<Json>& rows)
{
    std::vector<ChatMessage> messages;
    if (!rows)
        return messages;
    for (const Json& row : *rows) {
        if (auto message = messageOfRow(row))
            messages.push_back(std::move(*message));
    }
    return messages;
}

// Runs against existing files as well as new ones, hence IF NOT EXISTS throughout. For the same
// reason, editing a column here does not change a table that a file already has. The message key
// includes the owner, so two users of one device can each keep a message with the same id. The
// index matches the paging query: equal owner and chatter, then order by timestamp.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS conversations (owner TEXT NOT NULL, chatter TEXT NOT NULL, "
    "chat_type INTEGER NOT NULL, PRIMARY KEY (owner, chatter));"
    "CREATE TABLE IF NOT EXISTS chat_messages (owner TEXT NOT NULL, message_id TEXT NOT NULL, "
    "chatter TEXT NOT NULL, sender TEXT NOT NULL, timestamp INTEGER NOT NULL, "
    "is_read INTEGER NOT NULL, json TEXT NOT NULL, PRIMARY KEY (owner, message_id));"
    "CREATE INDEX IF NOT EXISTS chat_messages_time ON chat_messages (owner, chatter, timestamp);"
    "CREATE TABLE IF NOT EXISTS conversation_ext (owner TEXT NOT NULL, chatter TEXT NOT NULL, "
    "ext TEXT NOT NULL, PRIMARY KEY (owner, chatter))";

} // namespace

std::shared_ptr<ChatStore> ChatStore::open()
{
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::library(), "chat");
    const std::string path = FileManager::stringByAppendingPathComponent(folder, "chat.sqlite");
    PersistentStoreError error;
    std::shared_ptr<PersistentStore> store;
    // When the folder cannot be made, the store stays null and control falls through to the
    // in-memory one below.
    if (FileManager::createDirectory(folder))
        store = PersistentStore::openSQLite(path, error, kSchema, PersistentStore::WhenDamaged::SetAside);
    // The constructor is private, which std::make_shared could not reach.
    if (store)
        return std::shared_ptr<ChatStore>(new ChatStore(store));
    // A damaged file was set aside and made anew above; what is left is a home where no store can
    // be made (full, read-only), which the user is told of. This run keeps its chat in memory.
    log("chat store unusable, keeping chat data in memory: " + path + " (" + error.localizedDescription() + ")");
    return std::shared_ptr<ChatStore>(new ChatStore(PersistentStore::openInMemory(kSchema)));
}

ChatStore::ChatStore(std::shared_ptr<PersistentStore> store)
    : store_(std::move(store))
{
}

ChatStore::~ChatStore() = default;

bool ChatStore::startedOver() const { return store_->path().empty() || store_->startedOver(); }

// The lock is held until the body ends, so other threads wait for all of it. The body may call
// this store on its own thread, but must not wait for another thread that needs the store: that
// would deadlock.
bool ChatStore::transaction(const std::function<bool()>& body)
{
    std::lock_guard lock(mutex_);
    return store_->transaction(body);
}

// A key stored with an empty value comes back as an empty string; nullopt means no row, or a
// failed query.
std::optional<std::string> ChatStore::setting(std::string_view key)
{
    std::lock_guard lock(mutex_);
    const auto rows = store_->query("SELECT value FROM settings WHERE key = ?", Json::array({key}));
    if (!rows || rows->empty())
        return std::nullopt;
    return stringValue(valueForKey(rows->front(), "value"));
}

void ChatStore::setSetting(std::string_view key, std::string_view value)
{
    std::lock_guard lock(mutex_);
    store_->execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)", Json::array({key, value}));
}

void ChatStore::removeSetting(std::string_view key)
{
    std::lock_guard lock(mutex_);
    store_->execute("DELETE FROM settings WHERE key = ?", Json::array({key}));
}

// A conversation already there keeps the type it was first given, and the type passed in is
// ignored. False can also mean that the lookup or the insert failed.
bool ChatStore::addConversation(const std::string& owner, const std::string& chatter, ChatType type)
{
    std::lock_guard lock(mutex_);
    const auto existing =
        store_->query("SELECT 1 FROM conversations WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
    if (!existing || !existing->empty())
        return false;
    return store_->execute("INSERT INTO conversations (owner, chatter, chat_type) VALUES (?, ?, ?)",
                           Json::array({owner, chatter, static_cast<int>(type)}));
}

// The two flags are independent, because the conversation is ensured before the message id is
// looked up. After removeConversation has kept the messages, adding a stored id again gives
// newConversation true and newMessage false.
ChatStore::Added ChatStore::addMessage(const std::string& owner, const ChatMessage& message)
{
    std::lock_guard lock(mutex_);
    Added added;
    added.newConversation = addConversation(owner, message.conversationChatter, message.chatType);
    const auto existing = store_->query("SELECT 1 FROM chat_messages WHERE owner = ? AND message_id = ?",
                                        Json::array({owner, message.messageId}));
    if (!existing || !existing->empty())
        return added;
    added.newMessage = store_->execute(
        "INSERT INTO chat_messages (owner, message_id, chatter, sender, timestamp, is_read, json) VALUES (?, ?, ?, ?, ?, ?, ?)",
        Json::array({owner, message.messageId, message.conversationChatter, message.from, message.timestamp, message.isRead,
                     toJsonString(chatMessageToJson(message))}));
    return added;
}

// Changes an existing row only, so a late update does not bring back a removed message. The
// chatter, sender and timestamp columns keep their first values, and paging and unread counts go
// on using those.
void ChatStore::updateMessage(const std::string& owner, const ChatMessage& message)
{
    std::lock_guard lock(mutex_);
    store_->execute("UPDATE chat_messages SET is_read = ?, json = ? WHERE owner = ? AND message_id = ?",
                    Json::array({message.isRead, toJsonString(chatMessageToJson(message)), owner, message.messageId}));
}

// Reading and writing back happen under one hold of the lock; otherwise a change made by another
// thread in between would be overwritten with the older copy.
void ChatStore::updateMessageExt(const std::string& owner, const std::string& messageId, const Json& ext)
{
    std::lock_guard lock(mutex_);
    auto stored = message(owner, messageId);
    if (!stored)
        return;
    stored->ext = ext.is_object() ? ext : Json();
    updateMessage(owner, *stored);
}

std::optional<ChatMessage> ChatStore::message(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(mutex_);
    const auto rows = store_->query("SELECT is_read, json FROM chat_messages WHERE owner = ? AND message_id = ?",
                                    Json::array({owner, messageId}));
    if (!rows || rows->empty())
        return std::nullopt;
    return messageOfRow(rows->front());
}

std::vector<ChatMessage> ChatStore::unfinishedSends(const std::string& owner)
{
    std::lock_guard lock(mutex_);
    // json_extract raises an error on malformed JSON, which would fail the whole query for one bad
    // row. The CASE yields NULL for such a row instead, and NULL equals no state, so the row is
    // skipped.
    const auto rows = store_->query("SELECT is_read, json FROM chat_messages WHERE owner = ? AND sender = owner "
                                    "AND CASE WHEN json_valid(json) THEN json_extract(json, '$.deliveryState') END = ?",
                                    Json::array({owner, static_cast<int>(ChatDeliveryState::Delivering)}));
    return messagesOfRows(rows);
}

std::vector<ChatMessage> ChatStore::messages(const std::string& owner, const std::string& chatter, long long before, int count)
{
    std::lock_guard lock(mutex_);
    // The inner query takes the newest rows under the limit, and the outer one turns them oldest
    // first. With timestamps 10, 20, 30 and 40, before 40 and count 2, the inner gives 30, 20 and
    // the result is 20, 30. The rowid settles equal timestamps by order of insertion.
    const auto rows = store_->query(
        "SELECT * FROM (SELECT rowid AS r, is_read, json, timestamp FROM chat_messages WHERE owner = ? AND chatter = ? "
        "AND (? <= 0 OR timestamp < ?) ORDER BY timestamp DESC, rowid DESC LIMIT ?) ORDER BY timestamp, r",
        Json::array({owner, chatter, before, before, count}));
    return messagesOfRows(rows);
}

std::optional<ChatMessage> ChatStore::latestMessage(const std::string& owner, const std::string& chatter)
{
    // A time of 0 switches the time condition off, so the limit of 1 picks the newest row.
    auto newest = messages(owner, chatter, 0, 1);
    if (newest.empty())
        return std::nullopt;
    return std::move(newest.front());
}

int ChatStore::unreadCount(const std::string& owner, const std::string& chatter)
{
    std::lock_guard lock(mutex_);
    // A message the user sent is never unread, whatever its flag says.
    const auto rows = store_->query("SELECT count(*) AS unread FROM chat_messages WHERE owner = ? AND chatter = ? "
                                    "AND is_read = 0 AND sender != owner",
                                    Json::array({owner, chatter}));
    return rows && !rows->empty() ? intValue(valueForKey(rows->front(), "unread")) : 0;
}

// Only the column changes; the JSON keeps whatever flag it was written with, which is why
// messageOfRow lets the column win.
void ChatStore::markAllRead(const std::string& owner, const std::string& chatter)
{
    std::lock_guard lock(mutex_);
    store_->execute("UPDATE chat_messages SET is_read = 1 WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
}

void ChatStore::markRead(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(mutex_);
    store_->execute("UPDATE chat_messages SET is_read = 1 WHERE owner = ? AND message_id = ?", Json::array({owner, messageId}));
}

// The conversation stays even when this was its last message. The id is free again afterwards:
// addMessage would store it as new.
void ChatStore::removeMessage(const std::string& owner, const std::string& messageId)
{
    std::lock_guard lock(mutex_);
    store_->execute("DELETE FROM chat_messages WHERE owner = ? AND message_id = ?", Json::array({owner, messageId}));
}

void ChatStore::removeAllMessages(const std::string& owner, const std::string& chatter)
{
    std::lock_guard lock(mutex_);
    store_->execute("DELETE FROM chat_messages WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
}

// The extension goes in either case. Messages that are kept can still be read by chatter, and show
// again once the conversation is added anew.
void ChatStore::removeConversation(const std::string& owner, const std::string& chatter, bool deleteMessages)
{
    std::lock_guard lock(mutex_);
    store_->execute("DELETE FROM conversations WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
    store_->execute("DELETE FROM conversation_ext WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
    if (deleteMessages)
        removeAllMessages(owner, chatter);
}

Json ChatStore::conversationExt(const std::string& owner, const std::string& chatter)
{
    std::lock_guard lock(mutex_);
    const auto rows =
        store_->query("SELECT ext FROM conversation_ext WHERE owner = ? AND chatter = ?", Json::array({owner, chatter}));
    if (!rows || rows->empty())
        return Json::object();
    auto ext = parseJson(stringValue(valueForKey(rows->front(), "ext")));
    return ext && ext->is_object() ? *ext : Json::object();
}

// Anything but an object is stored as an empty object, replacing what was kept before.
void ChatStore::setConversationExt(const std::string& owner, const std::string& chatter, const Json& ext)
{
    std::lock_guard lock(mutex_);
    store_->execute("INSERT OR REPLACE INTO conversation_ext (owner, chatter, ext) VALUES (?, ?, ?)",
                    Json::array({owner, chatter, toJsonString(ext.is_object() ? ext : Json::object())}));
}

std::vector<std::pair<std::string, ChatType>> ChatStore::conversations(const std::string& owner)
{
    std::lock_guard lock(mutex_);
    // The rowid gives the order of insertion, which holds because addConversation never replaces a
    // row. A conversation removed and added again moves to the end.
    const auto rows = store_->query("SELECT chatter, chat_type FROM conversations WHERE owner = ? ORDER BY rowid",
                                    Json::array({owner}));
    std::vector<std::pair<std::string, ChatType>> list;
    if (!rows)
        return list;
    for (const Json& row : *rows) {
        const int type = intValue(valueForKey(row, "chat_type"));
        // A number outside 0 to 2 has no ChatType, so a stored 7, say, reads as Chat.
        list.emplace_back(stringValue(valueForKey(row, "chatter")),
                          type >= 0 && type <= 2 ? static_cast<ChatType>(type) : ChatType::Chat);
    }
    return list;
}

// Can be called again at no cost: without the old table, or with no rows left for the owner, it
// returns 0.
int ChatStore::importOlderMessages(const std::string& owner)
{
    std::lock_guard lock(mutex_);
    const auto table = store_->query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'messages'");
    if (!table || table->empty())
        return 0;
    // Oldest first, so that conversations are created in the order they began and messages with
    // equal timestamps keep their order through the new rowids.
    const auto rows = store_->query("SELECT * FROM messages WHERE owner = ? ORDER BY timestamp, rowid", Json::array({owner}));
    int moved = 0;
    if (!rows)
        return 0;
    // Copies and the delete share one transaction, so a process that dies midway leaves the old
    // rows for the next run.
    store_->transaction([&] {
        for (const Json& row : *rows) {
            ChatMessage message;
            message.messageId = stringValue(valueForKey(row, "message_id"));
            message.conversationChatter = stringValue(valueForKey(row, "chatter"));
            message.from = stringValue(valueForKey(row, "sender"));
            message.to = stringValue(valueForKey(row, "receiver"));
            const int type = intValue(valueForKey(row, "chat_type"));
            message.chatType = type >= 0 && type <= 2 ? static_cast<ChatType>(type) : ChatType::Chat;
            message.timestamp = longLongValue(valueForKey(row, "timestamp"));
            message.isRead = boolValue(valueForKey(row, "is_read"));
            // Marked delivered so that unfinishedSends does not pick up imported messages as sends
            // still under way.
            message.deliveryState = ChatDeliveryState::Delivered;
            message.bodies.push_back(ChatMessageBody::textBody(stringValue(valueForKey(row, "text"))));
            const auto ext = parseJson(stringValue(valueForKey(row, "ext")));
            message.ext = ext && ext->is_object() && !ext->empty() ? *ext : Json();
            // Counts only rows that were new here. If one of three old rows is already stored
            // under its id, the count is 2, while the delete below covers all three.
            if (addMessage(owner, message).newMessage)
                ++moved;
        }
        return store_->execute("DELETE FROM messages WHERE owner = ?", Json::array({owner}));
    });
    return moved;
}

} // namespace platform
