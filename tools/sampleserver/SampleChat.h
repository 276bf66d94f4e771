#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"
#include "tools/sampleserver/SampleRequest.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sampleserver {

class SampleChatGroups;
class SampleChatRobots;
class SampleChatRooms;
class SampleChatStore;
class SampleLater;
class SampleServer;
class SampleTimers;

// The chat relay between app instances. A client logs in with the chat user name (the app's
// user id), the chat password (lowercase hex MD5 of that id) and the app server's live session
// token of the same user; a new login ends the user's older session. Under its session token it
// sends messages of the five body kinds (attachments uploaded first, named by the ids the relay
// gave the sender; the local paths and remote addresses a sender writes in a body are dropped),
// sends read receipts, and polls: one bounded long poll that hands it, in order, the messages addressed to
// it, the receipts of the messages it sent and the reports about its session. A poll with nothing
// to hand waits without a thread (its connection rests at the server) until something is queued
// for its user, its session ends or its wait is over; any number wait at once. What a poll hands
// out stays queued until the next poll acknowledges it, and accepted messages, queues, sessions
// and attachments live in SQLite in the relay's folder: nothing accepted is lost by a client
// or a relay that dies, and nothing is handed twice to a client that keeps what it got.
// A message's id is a plain name (platform::isSafeRelayName), as the client keeps it.
//
// An upload is its uploader's. Until a message the relay accepts names it, it waits: an
// account's waiting uploads are bounded in count and bytes (Limits; past them an upload is
// refused), and one that waited longer than Limits::waitingUploadSeconds by the server's clock is
// removed (found at the next upload, send or download). Once an accepted message names it, it
// stays, for the receiver to fetch whenever it likes.
//
//   POST /chat/login   username, passWord, accessToken        -> {"code", "token"}
//   POST /chat/resume  token, accessToken                     -> {"code"}
//   POST /chat/logoff  token                                  -> {"code"}
//   POST /chat/send    token, message (JSON)                  -> {"code", "duplicate"}
//   POST /chat/ack     token, messageId, to                   -> {"code"}
//   POST /chat/file    token, [messageId, part,] file (multipart) -> {"code", "id"}
//   GET  /chat/file    token, id                              -> the bytes
//   GET  /chat/poll    token, after, wait                     -> {"code", "entries"}
//   POST /chat/robots  token                                  -> {"code", "robots"}
// An upload naming its message and part ("file" or "thumbnail") is kept once for its sender: a
// repeat is answered the id of the file already kept. The robots (SampleChatRobots) answer what is
// sent to them: the answer waits in the sender's queue as any message does.
//
// Buddies (SampleChatBuddies.cpp): every answer below carries the caller's lists, "buddies"
// ({"username", "followState" 3, or 0 with "isPendingApproval" for a request not yet answered})
// and "blocked" (user names). The other side hears of a change through its poll: entries of
// kind "buddy" (event "request", "accepted", "rejected", "removed", with "from" and its new
// "buddies") and "group" ("joinAccepted", "invitationRefused", "joinRefused"). A message from a
// user its receiver blocked is not delivered.
//   POST /chat/buddies                 token
//   POST /chat/buddy/request           token, username, message
//   POST /chat/buddy/accept|reject     token, username[, reason]
//   POST /chat/buddy/remove            token, username
//   POST /chat/blocked                 token
//   POST /chat/block|unblock           token, username
//   POST /chat/group/accept            token, groupId, subject, applicant
//   POST /chat/group/rejectInvitation  token, groupId, inviter, reason
//   POST /chat/group/rejectApply       token, groupId, subject, applicant, reason
//
// Codes: 0 fine, 1005 refused (wrong password or token, a message that is not the sender's),
// 1006 the session ended ("reason": "other_device", "removed", "logoff"), 1007 bad request.
class SampleChat {
public:
    struct Limits {
        double longestPoll = 20; // seconds a poll waits at most, on the server's clock
        int entriesPerPoll = 100;
        // A poll's entries stop short of this many bytes (one entry always goes), well inside what
        // a client takes of an answer: 100 of the largest messages would not be.
        size_t bytesPerPoll = 1024 * 1024;
        size_t largestFile = 10 * 1024 * 1024;
        size_t largestMessage = 64 * 1024;
        // An account's uploads that no accepted message names yet: at most so many, of so many
        // bytes in all (six of the largest files), each kept so long for the send that names it.
        size_t waitingUploads = 16;
        size_t waitingUploadBytes = 64 * 1024 * 1024;
        long long waitingUploadSeconds = 3600;
    };

    // Installs the routes on the server with the relay's data in the folder (made when missing).
    static std::shared_ptr<SampleChat> install(SampleServer& server, const std::string& folder, Limits limits);
    static std::shared_ptr<SampleChat> install(SampleServer& server, const std::string& folder);
    // The folder qxapp's and qx-sampleserver's relay keep their data in: the setting
    // "chat_relay_dir", else <home>/Library/chatrelay.
    static std::string defaultFolder();

    SampleChat(std::unique_ptr<SampleChatStore> store, Limits limits);
    ~SampleChat();

    // The user of a live session; none for an ended or unknown one. Other services of the chat
    // (the profile records) know their caller by it.
    std::optional<std::string> sessionUser(const std::string& token);
    // The caller of a route of the relay's other services, which may outlive it: the user of the
    // session the request's "token" names; none without the relay or a live session.
    static std::optional<std::string> callerOf(const std::weak_ptr<SampleChat>& relay, const SampleRequest& request);
    // The service removes a user: the user's sessions end with the reason "removed".
    void removeUser(const std::string& user);
    // Answers every waiting poll at once with what it has; later polls wait as before.
    void wakePolls();
    // The server is stopping: every poll, waiting or still to come, answers at once, so that
    // a poll whose request came in just before the stop does not hold the stop for its wait.
    void endPolls();

    SampleReply login(const SampleRequest& request);
    SampleReply resume(const SampleRequest& request);
    SampleReply logoff(const SampleRequest& request);
    SampleReply send(const SampleRequest& request);
    SampleReply ack(const SampleRequest& request);
    SampleReply upload(const SampleRequest& request);
    SampleReply download(const SampleRequest& request);
    SampleReply poll(const SampleRequest& request);
    // The robots of chat/robots.json: {"username", "nickname"} each.
    SampleReply robots(const SampleRequest& request);

    // The chat users there are: buddy requests and group answers name only these.
    void setKnownUsers(std::set<std::string> users);
    SampleReply buddies(const SampleRequest& request);
    SampleReply buddyRequest(const SampleRequest& request);
    SampleReply buddyAccept(const SampleRequest& request);
    SampleReply buddyReject(const SampleRequest& request);
    SampleReply buddyRemove(const SampleRequest& request);
    SampleReply block(const SampleRequest& request);
    SampleReply unblock(const SampleRequest& request);
    SampleReply groupAccept(const SampleRequest& request);
    SampleReply groupRejectInvitation(const SampleRequest& request);
    SampleReply groupRejectApply(const SampleRequest& request);

    // ---- public groups and chat rooms (SampleChatRooms)
    // Queues an entry for the user's poll and answers the user's polls waiting.
    void queueEntry(const std::string& user, const platform::Json& entry);
    const std::shared_ptr<SampleChatRooms>& rooms() const { return rooms_; }
    // ---- end public groups and chat rooms

    // ---- private groups (SampleChatGroups)
    // Groups name only the chat users there are.
    bool isKnownUser(const std::string& user);
    const std::shared_ptr<SampleChatGroups>& groups() const { return groups_; }
    // ---- end private groups

private:
    // Runs the change for the session's user under the lock; the change answers a refusal or
    // none, and then the answer is the user's lists.
    using RelationChange = std::function<std::optional<SampleReply>(const std::string& user)>;
    SampleReply relationCommand(const SampleRequest& request, const RelationChange& change);
    platform::Json buddiesOf(const std::string& user);
    // Queues a buddy or group entry for the user. Under the lock.
    void tell(const std::string& user, platform::Json entry);
    // The user's queue or session changed: its waiting polls are looked at by the next
    // answerWaiters(). Under the lock.
    void touch(const std::string& user) { touched_.insert(user); }
    // Answers the waiting polls of the users touched that now have something to hand, or whose
    // session has ended; with everyone, every waiting poll, with what it has. Without the lock.
    void answerWaiters(bool everyone = false);
    // The session's user, or the reply that refuses the request. Under the lock.
    std::optional<std::string> userOf(const std::string& token, SampleReply& refusal);
    // Removes the uploads that waited for a message longer than the limits allow. Under the lock.
    void dropExpiredUploads();
    // Null when the message is not one the user may send; fills why.
    platform::Json checkedMessage(const platform::Json& message, const std::string& user, std::string& why);

    std::unique_ptr<SampleChatStore> store_;
    Limits limits_;
    std::mutex mutex_;
    // A poll waiting for something to hand: the answer it will be given, and what it asked.
    struct Waiter {
        std::shared_ptr<SampleLater> later;
        std::string token;
        long long after = 0;
    };
    std::map<std::string, std::vector<Waiter>> waiters_; // by user
    std::set<std::string> touched_;
    std::weak_ptr<SampleTimers> timers_;
    bool pollsEnded_ = false;
    std::set<std::string> knownUsers_;
    std::shared_ptr<SampleChatRooms> rooms_;
    std::shared_ptr<SampleChatGroups> groups_;
    std::shared_ptr<const SampleChatRobots> robots_;
};

} // namespace sampleserver
