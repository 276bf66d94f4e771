/*
 * Turns the relay's calls into SQL on one PersistentStore, with the values bound from a JSON
 * array. Opening picks a SQLite file or memory and then brings older uploads into the waiting
 * count, before the store is handed out. A file's life runs through several methods: addFile
 * stores it as waiting, acceptMessage ends the wait, allowReader lets others fetch it, and
 * dropFilesWaitingSince removes those still waiting. Messages and other entries share one queue,
 * read by entriesAfter and emptied by dropThrough. Changes that must hold together run in one
 * transaction, whose function returns whether its steps succeeded.
 */
#include "tools/sampleserver/SampleChatStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/Random.h"
#include "tools/sampleserver/SampleClocks.h"

#include <cstdio>

namespace sampleserver {

namespace {

// Session tokens and file ids both come from here. Each of the four numbers is padded to eight hex
// digits, so 0x1f gives "0000001f" and the text is 32 characters whatever the numbers are.
std::string randomId()
{
    // Four times eight digits, and one more for the terminating null.
    char text[33];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x", platform::randomUInt32(), platform::randomUInt32(),
                  platform::randomUInt32(), platform::randomUInt32());
    return text;
}

// Each statement tolerates a table or index that already exists, so the schema can be applied to a
// store in use; a column added here would not reach a table created earlier. The keys matter to
// the code below: INSERT OR IGNORE and OR REPLACE depend on them to spot duplicates. AUTOINCREMENT
// on queue.seq keeps a number from being reused after its row is deleted, so a reader's last seen
// number stays a valid place to go on from.
constexpr std::string_view kSchema =
    "CREATE TABLE IF NOT EXISTS sessions (token TEXT PRIMARY KEY, user TEXT NOT NULL, ended TEXT NOT NULL DEFAULT '');"
    "CREATE TABLE IF NOT EXISTS accepted (sender TEXT NOT NULL, message_id TEXT NOT NULL, "
    "receiver TEXT NOT NULL, PRIMARY KEY (sender, message_id));"
    "CREATE TABLE IF NOT EXISTS queue (seq INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT NOT NULL, entry TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS queue_user ON queue (user, seq);"
    "CREATE TABLE IF NOT EXISTS files (id TEXT PRIMARY KEY, owner TEXT NOT NULL, name TEXT NOT NULL, data BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS readers (file_id TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (file_id, user));"
    "CREATE TABLE IF NOT EXISTS waiting_files (file_id TEXT PRIMARY KEY, owner TEXT NOT NULL, size INTEGER NOT NULL, "
    "since INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS waiting_files_owner ON waiting_files (owner);"
    "CREATE INDEX IF NOT EXISTS waiting_files_since ON waiting_files (since);"
    "CREATE TABLE IF NOT EXISTS message_files (owner TEXT NOT NULL, message_id TEXT NOT NULL, part TEXT NOT NULL, "
    "file_id TEXT NOT NULL, PRIMARY KEY (owner, message_id, part));"
    "CREATE TABLE IF NOT EXISTS buddies (user TEXT NOT NULL, buddy TEXT NOT NULL, PRIMARY KEY (user, buddy));"
    "CREATE TABLE IF NOT EXISTS requests (sender TEXT NOT NULL, receiver TEXT NOT NULL, "
    "message TEXT NOT NULL, PRIMARY KEY (sender, receiver));"
    "CREATE TABLE IF NOT EXISTS blocked (user TEXT NOT NULL, other TEXT NOT NULL, "
    "seq INTEGER PRIMARY KEY AUTOINCREMENT, UNIQUE (user, other));"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

} // namespace

// An empty folder name, a folder that cannot be created and a database that cannot be opened all
// end in the in-memory store. It gets the same schema, so the other methods need not know which
// one they use.
std::unique_ptr<SampleChatStore> SampleChatStore::open(const std::string& folder)
{
    platform::PersistentStoreError error;
    std::shared_ptr<platform::PersistentStore> store;
    if (!folder.empty() && platform::FileManager::createDirectory(folder))
        store = platform::PersistentStore::openSQLite(folder + "/chat-relay.sqlite", error, kSchema);
    if (!store) {
        platform::log("chat relay: no usable store in '" + folder + "', keeping messages in memory (" +
                      error.localizedDescription() + ")");
        store = platform::PersistentStore::openInMemory(kSchema);
    }
    // The constructor is private, so std::make_unique could not reach it.
    auto opened = std::unique_ptr<SampleChatStore>(new SampleChatStore(store));
    opened->countOlderUploadsWaiting();
    return opened;
}

// The new rows and the 'uploads_wait' mark are written in one transaction, so a later start finds
// both or neither. The wait of an older upload starts now, since files holds no upload time. Its
// size is measured on a BLOB cast because SQLite's length() counts characters for text, while
// addFile records bytes.
void SampleChatStore::countOlderUploadsWaiting()
{
    store_->transaction([&] {
        // A failed query also leaves the mark unset, so the next start tries again; a row found
        // means the work is done.
        const auto counted = store_->query("SELECT 1 FROM meta WHERE key = 'uploads_wait'");
        if (!counted || !counted->empty())
            return true;
        // A file that a sent message named has readers; the others no message ever named.
        return store_->execute("INSERT OR IGNORE INTO waiting_files (file_id, owner, size, since) "
                               "SELECT id, owner, length(CAST(data AS BLOB)), ? FROM files "
                               "WHERE id NOT IN (SELECT file_id FROM readers)",
                               platform::Json::array({sampleNowSeconds()})) &&
               store_->execute("INSERT INTO meta (key, value) VALUES ('uploads_wait', '1')");
    });
}

SampleChatStore::SampleChatStore(std::shared_ptr<platform::PersistentStore> store) : store_(std::move(store)) {}

SampleChatStore::~SampleChatStore() = default;

// Expects "buddies" as a list of pairs and "blocked" as an object from user to list. For example,
// a pair ["a1", "b1"] becomes two buddy rows, and "blocked": {"a1": ["c1"]} becomes one row, since
// blocking goes one way.
void SampleChatStore::seedRelations(const platform::Json& data)
{
    store_->transaction([&] {
        // The mark, and not an empty table, decides whether to seed. Otherwise a user who removed
        // the last buddy would get the sample ones back at the next start.
        const auto seeded = store_->query("SELECT 1 FROM meta WHERE key = 'relations_seeded'");
        if (!seeded || !seeded->empty())
            return true;
        for (const auto& pair : platform::valueForKey(data, "buddies")) {
            if (pair.is_array() && pair.size() == 2)
                makeBuddies(platform::stringValue(pair[0]), platform::stringValue(pair[1]));
        }
        const platform::Json& blocked = platform::valueForKey(data, "blocked");
        if (blocked.is_object()) {
            for (const auto& [user, others] : blocked.items()) {
                for (const auto& other : others)
                    block(user, platform::stringValue(other));
            }
        }
        // Written last, inside the same transaction as the relations it vouches for.
        return store_->execute("INSERT INTO meta (key, value) VALUES ('relations_seeded', '1')");
    });
}

// The name must be that of a column the SQL selects. A failed query gives an empty list, which
// callers cannot tell from one without rows.
std::vector<std::string> SampleChatStore::column(std::string_view sql, const platform::Json& parameters, const char* name)
{
    std::vector<std::string> values;
    if (const auto rows = store_->query(sql, parameters)) {
        for (const auto& row : *rows)
            values.push_back(platform::stringValue(platform::valueForKey(row, name)));
    }
    return values;
}

// The rowid order is the order in which buddies were added; one removed and added again moves to
// the end.
std::vector<std::string> SampleChatStore::buddiesOf(const std::string& user)
{
    return column("SELECT buddy FROM buddies WHERE user = ? ORDER BY rowid", platform::Json::array({user}), "buddy");
}

// One direction is enough to ask, because makeBuddies and unmakeBuddies change both rows.
bool SampleChatStore::areBuddies(const std::string& user, const std::string& other)
{
    const auto rows = store_->query("SELECT 1 FROM buddies WHERE user = ? AND buddy = ?", platform::Json::array({user, other}));
    return rows && !rows->empty();
}

// Two mirrored rows let buddiesOf search by user alone. Repeating the call keeps the existing rows
// and so their place in the list.
void SampleChatStore::makeBuddies(const std::string& user, const std::string& other)
{
    store_->execute("INSERT OR IGNORE INTO buddies (user, buddy) VALUES (?, ?)", platform::Json::array({user, other}));
    store_->execute("INSERT OR IGNORE INTO buddies (user, buddy) VALUES (?, ?)", platform::Json::array({other, user}));
}

// The names are bound twice, swapped the second time, to remove both mirrored rows in one
// statement.
void SampleChatStore::unmakeBuddies(const std::string& user, const std::string& other)
{
    store_->execute("DELETE FROM buddies WHERE (user = ? AND buddy = ?) OR (user = ? AND buddy = ?)",
                    platform::Json::array({user, other, other, user}));
}

// Replacing deletes the old row and inserts a new one, so a repeated request also moves to the end
// of requestsFrom.
void SampleChatStore::addRequest(const std::string& sender, const std::string& receiver, const std::string& message)
{
    store_->execute("INSERT OR REPLACE INTO requests (sender, receiver, message) VALUES (?, ?, ?)",
                    platform::Json::array({sender, receiver, message}));
}

// Looks before deleting, because a DELETE that matches nothing still succeeds in SQLite. The
// result is therefore true only if there was a request to drop, and a second answer to the same
// request gets false.
bool SampleChatStore::dropRequest(const std::string& sender, const std::string& receiver)
{
    const auto rows = store_->query("SELECT 1 FROM requests WHERE sender = ? AND receiver = ?", platform::Json::array({sender, receiver}));
    if (!rows || rows->empty())
        return false;
    return store_->execute("DELETE FROM requests WHERE sender = ? AND receiver = ?", platform::Json::array({sender, receiver}));
}

std::vector<std::string> SampleChatStore::requestsFrom(const std::string& sender)
{
    return column("SELECT receiver FROM requests WHERE sender = ? ORDER BY rowid", platform::Json::array({sender}), "receiver");
}

std::vector<std::string> SampleChatStore::blockedBy(const std::string& user)
{
    return column("SELECT other FROM blocked WHERE user = ? ORDER BY seq", platform::Json::array({user}), "other");
}

// Asks about one direction only: whether the other blocked the user takes a call with the names
// swapped.
bool SampleChatStore::isBlocked(const std::string& user, const std::string& other)
{
    const auto rows = store_->query("SELECT 1 FROM blocked WHERE user = ? AND other = ?", platform::Json::array({user, other}));
    return rows && !rows->empty();
}

// Blocking someone again keeps the first row, and with it the position in blockedBy. Buddy rows
// are left alone.
void SampleChatStore::block(const std::string& user, const std::string& other)
{
    store_->execute("INSERT OR IGNORE INTO blocked (user, other) VALUES (?, ?)", platform::Json::array({user, other}));
}

void SampleChatStore::unblock(const std::string& user, const std::string& other)
{
    store_->execute("DELETE FROM blocked WHERE user = ? AND other = ?", platform::Json::array({user, other}));
}

// The old sessions must end before the new row goes in: endSessionsOf matches any live session of
// the user and would end the new one too.
std::string SampleChatStore::startSession(const std::string& user)
{
    endSessionsOf(user, "other_device");
    const std::string token = randomId();
    store_->execute("INSERT INTO sessions (token, user) VALUES (?, ?)", platform::Json::array({token, user}));
    return token;
}

// A token that is not found, or a query that fails, gives the reason "unknown". For a live session
// endedReason is left untouched, so callers should read it only when no user comes back.
std::optional<std::string> SampleChatStore::userOfSession(const std::string& token, std::string* endedReason)
{
    const auto rows = store_->query("SELECT user, ended FROM sessions WHERE token = ?", platform::Json::array({token}));
    if (!rows || rows->empty()) {
        if (endedReason)
            *endedReason = "unknown";
        return std::nullopt;
    }
    // The session is live as long as this column is empty, so a reason given to endSession must
    // not be empty.
    const std::string ended = platform::stringValue(platform::valueForKey(rows->front(), "ended"));
    if (!ended.empty()) {
        if (endedReason)
            *endedReason = ended;
        return std::nullopt;
    }
    return platform::stringValue(platform::valueForKey(rows->front(), "user"));
}

// Only a live session is changed, so the first reason stays when a session is ended twice.
void SampleChatStore::endSession(const std::string& token, const std::string& reason)
{
    store_->execute("UPDATE sessions SET ended = ? WHERE token = ? AND ended = ''", platform::Json::array({reason, token}));
}

// The rows stay in the table, which lets userOfSession tell the holder of an old token why it
// ended.
void SampleChatStore::endSessionsOf(const std::string& user, const std::string& reason)
{
    store_->execute("UPDATE sessions SET ended = ? WHERE user = ? AND ended = ''", platform::Json::array({reason, user}));
}

// Runs the duplicate check, the note of acceptance, the release of the files and the queueing as
// one transaction. Otherwise a failure halfway could leave a message noted as accepted but never
// queued, and the sender's next try would be taken for a duplicate.
bool SampleChatStore::acceptMessage(const std::string& sender, const std::string& messageId, const std::string& receiver,
                                    const platform::Json& message, bool queued)
{
    bool accepted = false;
    store_->transaction([&] {
        const auto seen = store_->query("SELECT 1 FROM accepted WHERE sender = ? AND message_id = ?",
                                        platform::Json::array({sender, messageId}));
        if (!seen)
            return false;
        // A duplicate is no failure of the transaction, but accepted stays false, so the caller
        // sees that nothing new was kept.
        if (!seen->empty())
            return true;
        // From here accepted carries the outcome along: once a statement fails, the later ones are
        // skipped and the transaction is told of the failure.
        accepted = store_->execute("INSERT INTO accepted (sender, message_id, receiver) VALUES (?, ?, ?)",
                                   platform::Json::array({sender, messageId, receiver}));
        for (const auto& body : platform::valueForKey(message, "bodies")) {
            for (const char* key : {"fileId", "thumbnailFileId"}) {
                const std::string file = platform::stringValue(platform::valueForKey(body, key));
                // A file already released, for instance by an earlier message, has no row here,
                // and deleting nothing does no harm.
                if (accepted && !file.empty())
                    accepted = store_->execute("DELETE FROM waiting_files WHERE file_id = ?", platform::Json::array({file}));
            }
        }
        // The message is wrapped as {"kind": "message", "message": ...} because it shares the
        // queue with other kinds of entries. When not queued it is still in accepted, so a resend
        // counts as a duplicate and wasSentTo knows it.
        if (accepted && queued)
            accepted = store_->execute("INSERT INTO queue (user, entry) VALUES (?, ?)",
                                       platform::Json::array({receiver, platform::toJsonString(platform::Json{
                                                                             {"kind", "message"}, {"message", message}})}));
        return accepted;
    });
    return accepted;
}

// Reads accepted and not the queue, so the answer stays the same after dropThrough has removed the
// delivered entry.
bool SampleChatStore::wasSentTo(const std::string& sender, const std::string& messageId, const std::string& reader)
{
    const auto rows = store_->query("SELECT 1 FROM accepted WHERE sender = ? AND message_id = ? AND receiver = ?",
                                    platform::Json::array({sender, messageId, reader}));
    return rows && !rows->empty();
}

// The entry should be a JSON object, since entriesAfter passes over anything else.
void SampleChatStore::enqueue(const std::string& user, const platform::Json& entry)
{
    store_->execute("INSERT INTO queue (user, entry) VALUES (?, ?)", platform::Json::array({user, platform::toJsonString(entry)}));
}

// Reading removes nothing: the same call gives the same entries until dropThrough. With a budget
// of 100 and entries of 60, 30 and 20 bytes, the first two come (90) and the third would make 110,
// so it waits for the next call.
platform::Json SampleChatStore::entriesAfter(const std::string& user, long long after, int limit, size_t byteBudget)
{
    platform::Json entries = platform::Json::array();
    size_t bytes = 0;
    const auto rows = store_->query("SELECT seq, entry FROM queue WHERE user = ? AND seq > ? ORDER BY seq LIMIT ?",
                                    platform::Json::array({user, after, limit}));
    if (!rows)
        return entries;
    for (const auto& row : *rows) {
        const std::string text = platform::stringValue(platform::valueForKey(row, "entry"));
        // Without the test for an empty list, an entry larger than the whole budget would never be
        // delivered and would hold up those behind it.
        if (!entries.empty() && bytes + text.size() > byteBudget)
            break;
        bytes += text.size();
        auto entry = platform::parseJson(text);
        // An unreadable entry is skipped, not returned, though it has used up part of the limit
        // and of the budget.
        if (!entry || !entry->is_object())
            continue;
        (*entry)["seq"] = platform::longLongValue(platform::valueForKey(row, "seq"));
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Sequence numbers run across all users, so the user must be matched too. If a user has entries 4
// and 9, dropping through 7 removes only 4. Zero or less acknowledges nothing.
void SampleChatStore::dropThrough(const std::string& user, long long seq)
{
    if (seq > 0)
        store_->execute("DELETE FROM queue WHERE user = ? AND seq <= ?", platform::Json::array({user, seq}));
}

std::string SampleChatStore::addFile(const std::string& owner, const std::string& name, const std::string& data)
{
    const std::string id = randomId();
    // Both rows go in together: a file without its waiting row would be missed by waitingFilesOf
    // and never dropped by dropFilesWaitingSince.
    store_->transaction([&] {
        // Bound with its length, so any bytes go in and come back as they were.
        return store_->execute("INSERT INTO files (id, owner, name, data) VALUES (?, ?, ?, ?)",
                               platform::Json::array({id, owner, name, data})) &&
               store_->execute("INSERT INTO waiting_files (file_id, owner, size, since) VALUES (?, ?, ?, ?)",
                               platform::Json::array({id, owner, data.size(), sampleNowSeconds()}));
    });
    return id;
}

SampleChatStore::Waiting SampleChatStore::waitingFilesOf(const std::string& owner)
{
    // The sum over no rows is NULL in SQL, so coalesce turns it into 0 for an owner with nothing
    // waiting.
    const auto rows =
        store_->query("SELECT count(*) AS files, coalesce(sum(size), 0) AS bytes FROM waiting_files WHERE owner = ?",
                      platform::Json::array({owner}));
    // A failed query reads as nothing waiting.
    if (!rows || rows->empty())
        return {};
    return {size_t(platform::longLongValue(platform::valueForKey(rows->front(), "files"))),
            size_t(platform::longLongValue(platform::valueForKey(rows->front(), "bytes")))};
}

// The bound is inclusive: with 1000, files waiting since 999 and 1000 go and one from 1001 stays.
// The count is taken first, which also spares a transaction when nothing is due.
int SampleChatStore::dropFilesWaitingSince(long long seconds)
{
    const platform::Json since = platform::Json::array({seconds});
    const auto due = store_->query("SELECT count(*) AS due FROM waiting_files WHERE since <= ?", since);
    const int count = due && !due->empty() ? platform::intValue(platform::valueForKey(due->front(), "due")) : 0;
    if (count == 0)
        return 0;
    // Each DELETE runs this subquery afresh, so the waiting_files rows must go last; removed
    // earlier, they would leave the later statements nothing to match.
    constexpr std::string_view dueFiles = "(SELECT file_id FROM waiting_files WHERE since <= ?)";
    const bool dropped = store_->transaction([&] {
        return store_->execute("DELETE FROM readers WHERE file_id IN " + std::string(dueFiles), since) &&
               store_->execute("DELETE FROM message_files WHERE file_id IN " + std::string(dueFiles), since) &&
               store_->execute("DELETE FROM files WHERE id IN " + std::string(dueFiles), since) &&
               store_->execute("DELETE FROM waiting_files WHERE since <= ?", since);
    });
    // A transaction that failed is reported as no files removed.
    return dropped ? count : 0;
}

std::optional<std::string> SampleChatStore::messageFile(const std::string& owner, const std::string& messageId,
                                                        const std::string& part)
{
    // Only while the file itself is still kept.
    const auto rows = store_->query("SELECT m.file_id AS id FROM message_files m JOIN files f ON f.id = m.file_id "
                                    "WHERE m.owner = ? AND m.message_id = ? AND m.part = ?",
                                    platform::Json::array({owner, messageId, part}));
    if (!rows || rows->empty())
        return std::nullopt;
    return platform::stringValue(platform::valueForKey(rows->front(), "id"));
}

// A part has one file at a time: a new note takes the place of the old, while the earlier file
// itself stays in files.
void SampleChatStore::keepMessageFile(const std::string& owner, const std::string& messageId, const std::string& part,
                                      const std::string& fileId)
{
    store_->execute("INSERT OR REPLACE INTO message_files (owner, message_id, part, file_id) VALUES (?, ?, ?, ?)",
                    platform::Json::array({owner, messageId, part, fileId}));
}

// acceptMessage does not do this, so a receiver who is not the owner can fetch a file only once
// this has been called. A reader row also marks a file as sent for countOlderUploadsWaiting.
void SampleChatStore::allowReader(const std::string& fileId, const std::string& reader)
{
    store_->execute("INSERT OR IGNORE INTO readers (file_id, user) VALUES (?, ?)", platform::Json::array({fileId, reader}));
}

// Being allowed to read is not enough here, unlike in fileFor.
bool SampleChatStore::ownsFile(const std::string& fileId, const std::string& user)
{
    const auto rows = store_->query("SELECT 1 FROM files WHERE id = ? AND owner = ?", platform::Json::array({fileId, user}));
    return rows && !rows->empty();
}

// A file that does not exist and one the user may not read both come back empty, so the caller
// cannot tell them apart. The user is bound twice, once as owner and once as reader.
std::optional<SampleChatStore::File> SampleChatStore::fileFor(const std::string& fileId, const std::string& user)
{
    const auto rows = store_->query("SELECT owner, name, data FROM files f WHERE id = ? AND (owner = ? OR EXISTS "
                                    "(SELECT 1 FROM readers r WHERE r.file_id = f.id AND r.user = ?))",
                                    platform::Json::array({fileId, user, user}));
    if (!rows || rows->empty())
        return std::nullopt;
    const auto& row = rows->front();
    File file{platform::stringValue(platform::valueForKey(row, "owner")), platform::stringValue(platform::valueForKey(row, "name")), {}};
    const auto& data = platform::valueForKey(row, "data");
    // Asking a JSON value of another type for a string would throw, so such data leaves the file's
    // content empty.
    if (data.is_string())
        file.data = data.get<std::string>();
    return file;
}

} // namespace sampleserver
