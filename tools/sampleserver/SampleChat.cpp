/*
 * Relays chat between users over HTTP: clients log in for a token, send messages and files, and
 * fetch what is queued for them by long polling. Sessions, queues and files are kept by the store,
 * which is used here under mutex_. A handler that changes what a user should hear marks that user
 * with touch while holding the lock, releases it, and calls answerWaiters, which answers the polls
 * waiting for the marked users. A poll with nothing to fetch is parked in waiters_ without a
 * thread, until an entry, the end of its session, a timer or the server's stop answers it.
 */
#include "tools/sampleserver/SampleChat.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChatGroups.h"
#include "tools/sampleserver/SampleChatRobots.h"
#include "tools/sampleserver/SampleChatRooms.h"
#include "tools/sampleserver/SampleChatStore.h"
#include "tools/sampleserver/SampleClocks.h"
#include "tools/sampleserver/SampleLater.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleTimers.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace sampleserver {

namespace {

// These go out as "code" in the relay's JSON answers. kSessionEnded is for a token without a live
// session, kBadRequest for a request whose form or size is wrong, and kRefused for a readable
// request that the relay's rules turn down.
constexpr int kFine = 0;
constexpr int kRefused = 1005;
constexpr int kSessionEnded = 1006;
constexpr int kBadRequest = 1007;

// The code is set last, so it replaces a "code" already among the fields.
SampleReply relayAnswer(int code, platform::Json fields = platform::Json::object())
{
    fields["code"] = code;
    return SampleReply::json(fields);
}

SampleReply refused(const std::string& why) { return relayAnswer(kRefused, {{"message", why}}); }

SampleReply badRequest(const std::string& why) { return relayAnswer(kBadRequest, {{"message", why}}); }

// Takes a text only as a whole: "42" gives 42, while "42x", "-3" and an empty text give 0, which
// callers treat as no position yet.
long long numberOf(const std::string& text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' && value > 0 ? value : 0;
}

} // namespace

// The chat_relay_dir setting wins; without it the folder is chatrelay in the library directory.
std::string SampleChat::defaultFolder()
{
    const std::string configured = platform::Settings::get("chat_relay_dir");
    return configured.empty() ? platform::FileManager::stringByAppendingPathComponent(platform::Paths::library(), "chatrelay")
                              : configured;
}

std::shared_ptr<SampleChat> SampleChat::install(SampleServer& server, const std::string& folder)
{
    return install(server, folder, Limits{});
}

std::shared_ptr<SampleChat> SampleChat::install(SampleServer& server, const std::string& folder, Limits limits)
{
    // Each route's closure shares ownership of the relay, so it lives at least as long as the
    // server keeps one of these routes.
    auto relay = std::make_shared<SampleChat>(SampleChatStore::open(folder), limits);
    // A waiting poll's wait ends on the server's clock.
    relay->timers_ = server.timers();
    auto route = [&server, relay](const std::string& method, const std::string& path, SampleReply (SampleChat::*handler)(const SampleRequest&)) {
        server.setRoute(method, path, [relay, handler](const SampleRequest& request) { return ((*relay).*handler)(request); });
    };
    route("POST", "/chat/login", &SampleChat::login);
    route("POST", "/chat/resume", &SampleChat::resume);
    route("POST", "/chat/logoff", &SampleChat::logoff);
    route("POST", "/chat/send", &SampleChat::send);
    route("POST", "/chat/ack", &SampleChat::ack);
    route("POST", "/chat/file", &SampleChat::upload);
    route("GET", "/chat/file", &SampleChat::download);
    route("GET", "/chat/poll", &SampleChat::poll);
    // The service's robots, from the sample data.
    relay->robots_ = std::make_shared<const SampleChatRobots>(platform::valueForKey(server.dataFile("chat/robots.json"), "robots"));
    route("POST", "/chat/robots", &SampleChat::robots);
    route("POST", "/chat/buddies", &SampleChat::buddies);
    route("POST", "/chat/blocked", &SampleChat::buddies);
    route("POST", "/chat/buddy/request", &SampleChat::buddyRequest);
    route("POST", "/chat/buddy/accept", &SampleChat::buddyAccept);
    route("POST", "/chat/buddy/reject", &SampleChat::buddyReject);
    route("POST", "/chat/buddy/remove", &SampleChat::buddyRemove);
    route("POST", "/chat/block", &SampleChat::block);
    route("POST", "/chat/unblock", &SampleChat::unblock);
    route("POST", "/chat/group/accept", &SampleChat::groupAccept);
    route("POST", "/chat/group/rejectInvitation", &SampleChat::groupRejectInvitation);
    route("POST", "/chat/group/rejectApply", &SampleChat::groupRejectApply);
    // The users there are and who is whose buddy, from the sample data.
    std::set<std::string> users;
    const platform::Json profiles = server.dataFile("chat/profiles.json");
    for (const auto& record : platform::valueForKey(profiles, "records"))
        users.insert(platform::stringValue(platform::valueForKey(record, "username")));
    const platform::Json people = server.dataFile("coaches/users.json");
    for (const auto& user : platform::valueForKey(people, "users"))
        users.insert(platform::stringValue(platform::valueForKey(user, "userId")));
    for (const auto& account : sampleAccounts())
        users.insert(platform::stringValue(platform::valueForKey(account.userInfo, "userId")));
    // A record that yields an empty id must not make the empty name count as a user.
    users.erase("");
    relay->setKnownUsers(std::move(users));
    relay->store_->seedRelations(server.dataFile("chat/buddies.json"));
    relay->rooms_ = SampleChatRooms::install(server, relay, folder);
    relay->groups_ = SampleChatGroups::install(server, relay, relay->rooms_);
    // Clients poll all the time: the log would be nothing else.
    server.setUnprintedPath("/chat/poll");
    // Held weakly, so the observer does not keep the relay alive, and a stop after the relay is
    // gone does nothing.
    std::weak_ptr<SampleChat> weak = relay;
    server.addStopObserver([weak] {
        if (auto alive = weak.lock())
            alive->endPolls();
    });
    return relay;
}

SampleChat::SampleChat(std::unique_ptr<SampleChatStore> store, Limits limits) : store_(std::move(store)), limits_(limits) {}

SampleChat::~SampleChat() = default;

// Answers the polls of all users at once, with an empty list of entries where there is nothing
// new.
void SampleChat::wakePolls() { answerWaiters(true); }

// The flag is set under the lock before the waiters are answered. A poll that takes the lock
// earlier is already in waiters_ and is answered here; one that takes it later sees the flag and
// does not wait. So no poll is left hanging when the server stops.
void SampleChat::endPolls()
{
    {
        std::lock_guard lock(mutex_);
        pollsEnded_ = true;
    }
    answerWaiters(true);
}

// Takes mutex_ itself, so callers must have released it. Replies are gathered under the lock and
// sent after it. With everyone set, all waiting polls are answered, even with no entries;
// otherwise only those of touched users, and only when there is something to tell them.
void SampleChat::answerWaiters(bool everyone)
{
    std::vector<std::pair<std::shared_ptr<SampleLater>, SampleReply>> answers;
    {
        std::lock_guard lock(mutex_);
        std::set<std::string> users;
        // Swapping empties touched_ while taking it over, so each mark is handled by one call, and
        // a user touched after this is left for the next.
        users.swap(touched_);
        if (everyone) {
            for (const auto& [user, waiting] : waiters_)
                users.insert(user);
        }
        for (const std::string& user : users) {
            const auto found = waiters_.find(user);
            if (found == waiters_.end())
                continue;
            // Many polls of one user mostly ask the same: each question is put to the store once.
            std::map<std::string, std::optional<SampleReply>> refusals;
            std::map<long long, std::optional<SampleReply>> answerAfter;
            // Returning true takes the waiter off the list: it has been answered, here or already
            // by its timer. Returning false leaves the poll waiting.
            std::erase_if(found->second, [&](const Waiter& waiter) {
                if (waiter.later->isAnswered())
                    return true;
                // One user's polls can carry different tokens, such as one from before a new login
                // and one from after, so the session is checked for each token. An empty optional
                // records that the token is live.
                if (!refusals.contains(waiter.token)) {
                    SampleReply refusal;
                    refusals[waiter.token] = userOf(waiter.token, refusal) ? std::nullopt : std::optional(refusal);
                }
                // The session comes before the entries, so a poll whose session has ended is told
                // so and gets none of the user's messages.
                if (const auto& refusal = refusals[waiter.token]) {
                    answers.emplace_back(waiter.later, *refusal);
                    return true;
                }
                // Polls that ask from the same position share one answer: two with after 40 cost
                // one look into the store, and a third with after 38 costs another.
                if (!answerAfter.contains(waiter.after)) {
                    platform::Json entries =
                        store_->entriesAfter(user, waiter.after, limits_.entriesPerPoll, limits_.bytesPerPoll);
                    // None: nothing to hand yet, and such a poll waits on.
                    if (!entries.empty() || everyone)
                        answerAfter[waiter.after] = relayAnswer(kFine, {{"entries", std::move(entries)}});
                    else
                        answerAfter[waiter.after] = std::nullopt;
                }
                const auto& answer = answerAfter[waiter.after];
                if (!answer)
                    return false;
                answers.emplace_back(waiter.later, *answer);
                return true;
            });
            // A user without waiting polls keeps no entry in waiters_, so the map does not grow
            // with everyone who ever polled.
            if (found->second.empty())
                waiters_.erase(found);
        }
    }
    // Outside the lock: each answer goes to the server, which sends it.
    for (auto& [later, reply] : answers)
        later->answer(std::move(reply));
}

// For callers that do not hold mutex_, since it takes the lock itself; code already under the lock
// uses userOf.
std::optional<std::string> SampleChat::sessionUser(const std::string& token)
{
    std::lock_guard lock(mutex_);
    return token.empty() ? std::nullopt : store_->userOfSession(token);
}

// A relay that is gone gives the same result as a token without a session: no user.
std::optional<std::string> SampleChat::callerOf(const std::weak_ptr<SampleChat>& relay, const SampleRequest& request)
{
    const auto alive = relay.lock();
    return alive ? alive->sessionUser(request.value("token")) : std::nullopt;
}

// The entry is stored before the user's polls are looked at, so a waiting poll gets it at once; if
// none waits, it stays queued for the next one.
void SampleChat::queueEntry(const std::string& user, const platform::Json& entry)
{
    {
        std::lock_guard lock(mutex_);
        store_->enqueue(user, entry);
        touch(user);
    }
    answerWaiters();
}

// Ends all the user's sessions. A poll still waiting then gets kSessionEnded with the reason the
// store gives, instead of waiting out its time.
void SampleChat::removeUser(const std::string& user)
{
    {
        std::lock_guard lock(mutex_);
        store_->endSessionsOf(user, "removed");
        touch(user);
    }
    answerWaiters();
}

// Must be called with mutex_ held. The refusal is filled in only when no user is returned, so
// callers may return it as it is. An empty token is "unknown" without asking the store.
std::optional<std::string> SampleChat::userOf(const std::string& token, SampleReply& refusal)
{
    std::string reason;
    auto user = token.empty() ? std::nullopt : store_->userOfSession(token, &reason);
    if (!user)
        refusal = relayAnswer(kSessionEnded, {{"reason", token.empty() ? "unknown" : reason}});
    return user;
}

SampleReply SampleChat::login(const SampleRequest& request)
{
    const std::string username = request.value("username");
    const std::string password = request.value("passWord");
    // Anyone can work out the chat password from an id, so the app server's live session of the
    // same user is asked for too: an id alone opens nobody's chat.
    const auto account = sampleAccountForToken(request.value("accessToken"));
    // Whichever check fails, the answer is the same, so a caller does not learn which one it was.
    // The password is the MD5 hex text of the user name.
    if (!platform::isSafeRelayName(username) || password != platform::md5Hex(username) || !account ||
        platform::stringValue(platform::valueForKey(account->userInfo, "userId")) != username)
        return refused("用户名或密码错误");
    std::string token;
    {
        std::lock_guard lock(mutex_);
        token = store_->startSession(username);
        touch(username);
    }
    // The older session's poll hears at once that it has ended.
    answerWaiters();
    return relayAnswer(kFine, {{"token", token}});
}

// Tells a client whether its old token still works. An ended chat session answers kSessionEnded
// with a reason; a live one whose app login is missing or belongs to another user answers
// kRefused, and the chat session itself stays as it was.
SampleReply SampleChat::resume(const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.value("accessToken"));
    std::lock_guard lock(mutex_);
    SampleReply refusal;
    const auto user = userOf(request.value("token"), refusal);
    if (!user)
        return refusal;
    if (!account || platform::stringValue(platform::valueForKey(account->userInfo, "userId")) != *user)
        return refused("会话已失效");
    return relayAnswer(kFine);
}

SampleReply SampleChat::robots(const SampleRequest& request)
{
    std::lock_guard lock(mutex_);
    SampleReply refusal;
    if (!userOf(request.value("token"), refusal))
        return refusal;
    return relayAnswer(kFine, {{"robots", robots_ ? robots_->list() : platform::Json::array()}});
}

SampleReply SampleChat::logoff(const SampleRequest& request)
{
    {
        std::lock_guard lock(mutex_);
        SampleReply refusal;
        const auto user = userOf(request.value("token"), refusal);
        if (!user)
            return refusal;
        // The session is ended before the waiters are looked at, so a poll still waiting on this
        // token is answered with the session's end.
        store_->endSession(request.value("token"), "logoff");
        touch(*user);
    }
    answerWaiters();
    return relayAnswer(kFine);
}

// Returns the message as the receiver will get it, or null with the reason in why. Must be called
// with mutex_ held, because it asks the store who owns the attachments.
platform::Json SampleChat::checkedMessage(const platform::Json& message, const std::string& user, std::string& why)
{
    if (!message.is_object()) {
        why = "message is no object";
        return nullptr;
    }
    const std::string id = platform::stringValue(platform::valueForKey(message, "messageId"));
    const std::string to = platform::stringValue(platform::valueForKey(message, "to"));
    const std::string from = platform::stringValue(platform::valueForKey(message, "from"));
    // The client keeps only a message whose id is a plain name (it names the message's files there),
    // and user names are plain alike.
    if (!platform::isSafeRelayName(id)) {
        why = "a message id is 1 to 64 of A-Z a-z 0-9 _ . - and starts with no dot";
        return nullptr;
    }
    if (!platform::isSafeRelayName(to)) {
        why = "no such receiver";
        return nullptr;
    }
    // The sender may be left out, since it is filled in below, but a name that differs from the
    // session's user is refused.
    if (!from.empty() && from != user) {
        why = "not the sender's own session";
        return nullptr;
    }
    // Only one-to-one chats exist between the app's users.
    if (platform::intValue(platform::valueForKey(message, "chatType")) != 0) {
        why = "only one-to-one chats are relayed";
        return nullptr;
    }
    const platform::Json& bodies = platform::valueForKey(message, "bodies");
    if (!bodies.is_array() || bodies.empty()) {
        why = "message without a body";
        return nullptr;
    }
    for (const auto& body : bodies) {
        const int type = platform::intValue(platform::valueForKey(body, "type"));
        if (type < 1 || type > 5) {
            why = "unknown body kind";
            return nullptr;
        }
        // Both ids are checked in each body, so one file belonging to somebody else refuses the
        // whole message.
        for (const char* key : {"fileId", "thumbnailFileId"}) {
            const std::string file = platform::stringValue(platform::valueForKey(body, key));
            if (!file.empty() && !store_->ownsFile(file, user)) {
                why = "attachment is not the sender's";
                return nullptr;
            }
        }
    }
    platform::Json relayed = message;
    // Attachments are fetched from the relay by the ids it gave them: a path on the sender's
    // disk or an address the sender wrote is nothing the receiver should see or fetch.
    for (auto& body : relayed["bodies"]) {
        for (const char* key : {"localPath", "thumbnailLocalPath", "remotePath", "thumbnailRemotePath"})
            body.erase(key);
    }
    // Written over whatever the client sent: the sender comes from the session, and to the
    // receiver the other side of the conversation is that sender. The message also starts out
    // unread.
    relayed["from"] = user;
    relayed["conversationChatter"] = user;
    relayed["isRead"] = false;
    relayed["deliveryState"] = 2;
    return relayed;
}

SampleReply SampleChat::send(const SampleRequest& request)
{
    const std::string text = request.value("message");
    // Checked on the raw text before parsing, so an oversized message costs no parsing.
    if (text.size() > limits_.largestMessage)
        return badRequest("message too large");
    const auto message = platform::parseJson(text);
    bool accepted = false;
    {
        std::lock_guard lock(mutex_);
        SampleReply refusal;
        const auto user = userOf(request.value("token"), refusal);
        if (!user)
            return refusal;
        // Reported only after the session check, so a client whose session has ended hears that
        // first, even when its message is unreadable.
        if (!message)
            return badRequest("message is no JSON");
        // Done before the message is checked, so an upload whose waiting time is over is dropped
        // before its owner is asked for.
        dropExpiredUploads();
        std::string why;
        const platform::Json relayed = checkedMessage(*message, *user, why);
        if (relayed.is_null())
            return refused(why);
        const std::string to = platform::stringValue(relayed["to"]);
        // A download is looked up for the user who asks, so the receiver needs leave to read each
        // attachment. It is given under the same lock that queues the message, before the receiver
        // can see the ids.
        for (const auto& body : relayed["bodies"]) {
            for (const char* key : {"fileId", "thumbnailFileId"}) {
                const std::string file = platform::stringValue(platform::valueForKey(body, key));
                if (!file.empty())
                    store_->allowReader(file, to);
            }
        }
        // The receiver blocked the sender: the message goes nowhere, and the sender is not told.
        if (store_->isBlocked(to, *user))
            return relayAnswer(kFine, {{"duplicate", false}});
        // A robot answers what it accepted, once, and never polls: what it is asked is not queued.
        const platform::Json answer = robots_ ? robots_->answer(relayed) : platform::Json();
        // The last argument says whether to queue the message for the receiver: true when no robot
        // answered. The call returns false for a message id it has accepted before.
        accepted = store_->acceptMessage(*user, platform::stringValue(relayed["messageId"]), to, relayed, answer.is_null());
        // Only the first acceptance brings a robot's answer, so a repeated send does not produce a
        // second one. A sender who has blocked the robot gets none.
        if (accepted && !answer.is_null() && !store_->isBlocked(*user, to))
            store_->acceptMessage(to, platform::stringValue(answer["messageId"]), *user, answer);
        // Both sides are marked: the receiver for the message, the sender because a robot's answer
        // may have been queued for them.
        touch(to);
        touch(*user);
    }
    if (accepted)
        answerWaiters();
    // A message sent again after a lost answer is accepted once: the sender hears yes either way.
    return relayAnswer(kFine, {{"duplicate", !accepted}});
}

// Here "to" names the sender of the message that was read. When B has read m1 from A, B's token
// comes with to=A and messageId=m1, and A's queue gets a receipt for m1 from B.
SampleReply SampleChat::ack(const SampleRequest& request)
{
    {
        std::lock_guard lock(mutex_);
        SampleReply refusal;
        const auto user = userOf(request.value("token"), refusal);
        if (!user)
            return refusal;
        const std::string messageId = request.value("messageId");
        const std::string sender = request.value("to");
        // Only the receiver of a message can tell its sender it was read.
        if (!store_->wasSentTo(sender, messageId, *user))
            return refused("no such message");
        store_->enqueue(sender, {{"kind", "receipt"}, {"messageId", messageId}, {"from", *user}});
        touch(sender);
    }
    answerWaiters();
    return relayAnswer(kFine);
}

// The token is read from a form part like the file. Form and size are checked before the lock is
// taken, so a malformed upload never reaches the store.
SampleReply SampleChat::upload(const SampleRequest& request)
{
    const SampleRequest::Part* file = request.part("file");
    const SampleRequest::Part* token = request.part("token");
    if (!file || !token)
        return badRequest("token and file expected");
    if (file->size() > limits_.largestFile)
        return badRequest("file too large");
    // A file may name the message and part it carries: a sender whose try lost its answer sends it
    // again, and gets the file it already has here instead of leaving a copy each time.
    const SampleRequest::Part* messageId = request.part("messageId");
    const SampleRequest::Part* part = request.part("part");
    const std::string message = messageId ? messageId->content : std::string();
    const std::string which = part ? part->content : std::string();
    // Either both fields are absent or both must be valid. "m1" with "thumbnail" passes; "m1"
    // alone fails because the part is empty, and a part alone fails because an empty message id is
    // no safe name.
    if ((messageId || part) && (!platform::isSafeRelayName(message) || (which != "file" && which != "thumbnail")))
        return badRequest("messageId and part (file or thumbnail) go together");
    std::lock_guard lock(mutex_);
    SampleReply refusal;
    const auto user = userOf(token->content, refusal);
    if (!user)
        return refusal;
    // A repeat of an upload the relay holds is answered before the bound: it costs nothing more.
    if (!message.empty()) {
        if (const auto held = store_->messageFile(*user, message, which))
            return relayAnswer(kFine, {{"id", *held}});
    }
    // An account's uploads that no message names yet are bounded, so nobody fills the disk.
    dropExpiredUploads();
    // Counted after the expired uploads are dropped, so files past their time do not use up the
    // account's allowance.
    const auto waiting = store_->waitingFilesOf(*user);
    // The new file counts on top of those waiting. With a limit of 20 files, 19 waiting let one
    // more in and 20 do not; for bytes, a total exactly at the limit still passes.
    if (waiting.files >= limits_.waitingUploads || waiting.bytes + file->size() > limits_.waitingUploadBytes)
        return refused("too many uploads wait for a message: send them first");
    const std::string id = store_->addFile(*user, file->fileName, file->bytes());
    // Remembers the id under message and part, which is what lets a repeat of this upload find it
    // above.
    if (!message.empty())
        store_->keepMessageFile(*user, message, which, id);
    return relayAnswer(kFine, {{"id", id}});
}

// Must be called with mutex_ held. The cutoff is the current time less the allowed wait: at second
// 10000 with a wait of 3600 it is 6400. It runs as part of sends, uploads and downloads, not on a
// timer.
void SampleChat::dropExpiredUploads() { store_->dropFilesWaitingSince(sampleNowSeconds() - limits_.waitingUploadSeconds); }

SampleReply SampleChat::download(const SampleRequest& request)
{
    std::lock_guard lock(mutex_);
    SampleReply refusal;
    const auto user = userOf(request.value("token"), refusal);
    if (!user)
        return refusal;
    dropExpiredUploads();
    const auto file = store_->fileFor(request.value("id"), *user);
    // The store is asked with the user as well as the id, so a file this user may not read gets
    // the same 404 as one that does not exist.
    if (!file)
        return SampleReply::json({{"code", kRefused}, {"message", "no such file"}}, 404);
    return SampleReply::text(file->data, 200, "application/octet-stream");
}

SampleReply SampleChat::poll(const SampleRequest& request)
{
    const long long after = numberOf(request.value("after"));
    // A missing or unreadable wait becomes 0, which means an answer at once; a longer one than
    // allowed is cut to longestPoll.
    const double wait = std::clamp(std::atof(request.value("wait").c_str()), 0.0, limits_.longestPoll);
    const std::string token = request.value("token");
    auto later = std::make_shared<SampleLater>();
    {
        std::lock_guard lock(mutex_);
        SampleReply refusal;
        const auto user = userOf(token, refusal);
        if (!user)
            return refusal;
        // What the client keeps it acknowledges with its next poll.
        store_->dropThrough(*user, after);
        platform::Json entries = store_->entriesAfter(*user, after, limits_.entriesPerPoll, limits_.bytesPerPoll);
        if (!entries.empty() || wait <= 0 || pollsEnded_)
            return relayAnswer(kFine, {{"entries", std::move(entries)}});
        // Nothing to hand yet: the poll waits, keeping no thread, for an entry of its user's or the
        // end of its session (answerWaiters), or for the end of its wait.
        auto& waiting = waiters_[*user];
        // Polls whose time ran out are cleared here too, because answerWaiters may not come by a
        // user for whom nothing happens, and the list would grow with each timed-out poll.
        std::erase_if(waiting, [](const Waiter& waiter) { return waiter.later->isAnswered(); });
        // Added under the same lock that found no entries, so an entry queued right afterwards
        // finds this waiter and cannot slip between the look and the wait.
        waiting.push_back({later, token, after});
    }
    const auto timers = timers_.lock();
    // When the wait runs out the poll gets an empty list, and the client asks again. If the timers
    // are gone or take no new one, it is answered straight away, since nothing else would end its
    // wait.
    if (!timers || !timers->after(wait, [later] { later->answer(relayAnswer(kFine, {{"entries", platform::Json::array()}})); }))
        later->answer(relayAnswer(kFine, {{"entries", platform::Json::array()}}));
    return SampleReply::answerLater(later);
}

// Asks the set handed to setKnownUsers at install; whether the user has a chat session plays no
// part.
bool SampleChat::isKnownUser(const std::string& user)
{
    std::lock_guard lock(mutex_);
    return knownUsers_.count(user) > 0;
}

} // namespace sampleserver
