#pragma once

#include "platform/foundation/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class PersistentStore;
}

namespace sampleserver {

// What the chat relay must not lose: sessions, the messages it accepted and has not yet seen
// acknowledged by their receiver (with the receipts and reports queued beside them), and the
// attachments. One SQLite file in the relay's folder, so a restart between a send and its
// receipt loses nothing. An upload waits for a message to name it (and may be dropped when it
// waits too long) until a message the relay accepts names it; from then on it stays. Uploads kept
// by a relay from before waiting was counted wait from the first start that counts it, unless a
// message was sent with them. Not thread-safe: the relay calls it under its own lock.
class SampleChatStore {
public:
    // <folder>/chat-relay.sqlite; a file that cannot be used leaves the relay in memory, logged.
    static std::unique_ptr<SampleChatStore> open(const std::string& folder);
    ~SampleChatStore();

    // A new session of the user; the user's other sessions end with the reason "other_device".
    std::string startSession(const std::string& user);
    // The user of a live session; for an ended one, empty with the reason it ended.
    std::optional<std::string> userOfSession(const std::string& token, std::string* endedReason = nullptr);
    void endSession(const std::string& token, const std::string& reason);
    // Ends every live session of the user.
    void endSessionsOf(const std::string& user, const std::string& reason);

    // Keeps a message for its receiver once: false when the sender already had it accepted.
    // queued false: only noted as accepted, for a receiver that never polls (a robot answers at once).
    // The files its bodies name ("fileId", "thumbnailFileId") wait no more: they stay as long as
    // the relay's store does, for the receiver to fetch whenever it likes.
    bool acceptMessage(const std::string& sender, const std::string& messageId, const std::string& receiver,
                       const platform::Json& message, bool queued = true);
    // Whether the reader received that message from its sender.
    bool wasSentTo(const std::string& sender, const std::string& messageId, const std::string& reader);
    // Queues an entry (a receipt, a report) for the user.
    void enqueue(const std::string& user, const platform::Json& entry);
    // The user's entries after the sequence number, oldest first, each with its "seq": at most
    // limit of them, stopping short of byteBudget bytes (the first always comes).
    platform::Json entriesAfter(const std::string& user, long long after, int limit, size_t byteBudget = SIZE_MAX);
    // Forgets what the user has acknowledged.
    void dropThrough(const std::string& user, long long seq);

    // An upload waits for a message to name it from the server's now (sampleNowSeconds) on.
    std::string addFile(const std::string& owner, const std::string& name, const std::string& data);
    // The owner's uploads that no accepted message names yet: how many, and their bytes.
    struct Waiting {
        size_t files = 0;
        size_t bytes = 0;
    };
    Waiting waitingFilesOf(const std::string& owner);
    // Removes the uploads that have waited for a message since that second or before, and who
    // could read them: the number removed.
    int dropFilesWaitingSince(long long seconds);
    // The file the owner uploaded as a part ("file", "thumbnail") of a message, while it is kept,
    // and the note of it.
    std::optional<std::string> messageFile(const std::string& owner, const std::string& messageId, const std::string& part);
    void keepMessageFile(const std::string& owner, const std::string& messageId, const std::string& part,
                         const std::string& fileId);
    void allowReader(const std::string& fileId, const std::string& reader);
    struct File {
        std::string owner;
        std::string name;
        std::string data;
    };
    // The file when the user may read it: its owner or a receiver of a message naming it.
    std::optional<File> fileFor(const std::string& fileId, const std::string& user);
    bool ownsFile(const std::string& fileId, const std::string& user);

    // Who is whose buddy (both ways), friend requests waiting for an answer, and whom each user
    // blocked. seedRelations puts the sample data in once, the first time the store is used.
    void seedRelations(const platform::Json& data);
    std::vector<std::string> buddiesOf(const std::string& user);
    bool areBuddies(const std::string& user, const std::string& other);
    void makeBuddies(const std::string& user, const std::string& other);
    void unmakeBuddies(const std::string& user, const std::string& other);
    // A second request from the same sender replaces the first.
    void addRequest(const std::string& sender, const std::string& receiver, const std::string& message);
    bool dropRequest(const std::string& sender, const std::string& receiver);
    std::vector<std::string> requestsFrom(const std::string& sender);
    std::vector<std::string> blockedBy(const std::string& user);
    bool isBlocked(const std::string& user, const std::string& other);
    void block(const std::string& user, const std::string& other);
    void unblock(const std::string& user, const std::string& other);

private:
    std::vector<std::string> column(std::string_view sql, const platform::Json& parameters, const char* name);
    explicit SampleChatStore(std::shared_ptr<platform::PersistentStore> store);
    // Once per store: the uploads of an older relay that no message named start waiting now.
    void countOlderUploadsWaiting();

    std::shared_ptr<platform::PersistentStore> store_;
};

} // namespace sampleserver
