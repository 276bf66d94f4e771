/*
 * Holds the user's buddy and blocked lists, changes them through the service and tells the
 * delegates. The synchronous methods go through buddyCall. In a relay session its successful
 * answer carries both lists whole, and holdBuddies replaces, stores and announces them. Without a
 * relay, buddyCall just notes the call and answers a queued failure or success, so the calling
 * method edits the lists itself; that is what the "!relay_" branches are for. Relay events and the
 * asynchronous fetch also end in holdBuddies, on the main loop.
 */
#include "platform/services/ChatClient.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ChatRelayLink.h"
#include "platform/services/ChatStore.h"

#include <algorithm>

namespace platform {

namespace {

ChatError notLoggedIn() { return ChatError{ChatError::NotLoggedIn, "not logged in"}; }

// Keeps the order of the list and leaves out an entry whose username reads as empty, so no
// nameless buddy is held. Duplicates are not merged.
std::vector<ChatBuddy> buddiesFromJson(const Json& list)
{
    std::vector<ChatBuddy> buddies;
    for (const Json& entry : list) {
        const std::string username = stringValue(valueForKey(entry, "username"));
        if (!username.empty())
            buddies.push_back({username, intValue(valueForKey(entry, "followState")), boolValue(valueForKey(entry, "isPendingApproval"))});
    }
    return buddies;
}

std::vector<std::string> namesFromJson(const Json& list)
{
    std::vector<std::string> names;
    for (const Json& entry : list) {
        if (const std::string name = stringValue(entry); !name.empty())
            names.push_back(name);
    }
    return names;
}

// Delegates are told names alone; whoever needs the follow state or the pending mark reads
// buddyList().
std::vector<std::string> namesOf(const std::vector<ChatBuddy>& buddies)
{
    std::vector<std::string> names;
    for (const auto& buddy : buddies)
        names.push_back(buddy.username);
    return names;
}

// One setting per user, so that accounts sharing a device keep separate lists: user 10002 has
// "buddies:10002".
std::string buddiesKey(const std::string& username) { return "buddies:" + username; }

} // namespace

// When parseJson gives nothing, both lists become empty, so those of an earlier user don't stay in
// memory. Going through holdBuddies means the delegates hear of a list that differs from the one
// held before.
void ChatClient::restoreBuddies(const std::string& username)
{
    const auto kept = parseJson(store()->setting(buddiesKey(username)).value_or(""));
    holdBuddies(kept ? buddiesFromJson(valueForKey(*kept, "buddies")) : std::vector<ChatBuddy>{},
                kept ? namesFromJson(valueForKey(*kept, "blocked")) : std::vector<std::string>{});
}

void ChatClient::holdBuddies(std::vector<ChatBuddy> buddies, std::vector<std::string> blocked)
{
    // Compared before the moves below, which overwrite the held lists. With A and B held and A, B,
    // C given, the blocked list unchanged, the outcome is one save and one buddy event with three
    // names, and no blocked event.
    const bool buddiesChanged = buddies != buddies_;
    const bool blockedChanged = blocked != blocked_;
    buddies_ = std::move(buddies);
    blocked_ = std::move(blocked);
    // Lists are saved in a relay session alone, under the logged-in user. Both go into one
    // setting, so a change to either writes the two together.
    if (isLoggedIn() && relay_ && (buddiesChanged || blockedChanged)) {
        Json buddyList = Json::array();
        for (const auto& buddy : buddies_)
            buddyList.push_back({{"username", buddy.username}, {"followState", buddy.followState}, {"isPendingApproval", buddy.isPendingApproval}});
        store()->setSetting(buddiesKey(username_), toJsonString(Json{{"buddies", buddyList}, {"blocked", blocked_}}));
    }
    // The event takes its own copy of the names, so a later change to buddies_ doesn't alter what
    // is reported. The list of changed names stays empty because a whole replacement works out no
    // difference.
    if (buddiesChanged)
        notifyDelegates([list = namesOf(buddies_)](ChatManagerDelegate& delegate) { delegate.didUpdateBuddyList(list, {}, true); });
    if (blockedChanged)
        notifyDelegates([list = blocked_](ChatManagerDelegate& delegate) { delegate.didUpdateBlockedList(list); });
}

// Returns no error on success. Without a session it fails before the call is noted or sent.
std::optional<ChatError> ChatClient::buddyCall(const std::string& path, std::vector<std::pair<std::string, std::string>> fields)
{
    if (!isLoggedIn())
        return notLoggedIn();
    if (!relay_) {
        // The simulated service: it notes the call and answers what the test queued.
        std::string call = path;
        // Values are joined without their field names: accepting 10002 is noted as "buddy/accept
        // 10002".
        for (const auto& field : fields)
            call += " " + field.second;
        // Noted before the failure is looked up, so a refused call is on record too.
        noteForTests(buddyCalls_, call);
        if (buddyCallFailures_.empty())
            return std::nullopt;
        // A queued failure serves one call, oldest first; once the queue is empty, calls succeed.
        ChatError error = buddyCallFailures_.front();
        buddyCallFailures_.pop_front();
        return error;
    }
    // Waited for here: these calls are synchronous for their screens.
    const auto answer = ChatRelayLink(Settings::get("chat_server_url")).command("/chat/" + path, sessionToken(), std::move(fields));
    // Returning here leaves the held lists as they were.
    if (answer.error)
        return answer.error;
    // Runs for the group calls as well, so their answers must also bring both lists complete, not
    // as a difference. The caller must not edit the lists again afterwards.
    holdBuddies(buddiesFromJson(valueForKey(answer.body, "buddies")), namesFromJson(valueForKey(answer.body, "blocked")));
    return std::nullopt;
}

void ChatClient::fetchBuddiesFromRelay(BuddiesCompletion onBuddies)
{
    // Taken on the calling thread, as are the address, token and cancellation below: the queue's
    // thread works on these copies and leaves the client's members to the main loop.
    const unsigned generation = generation_;
    // A request on its way until heard, as asyncRoomCall's.
    workQueue().async([this, base = Settings::get("chat_server_url"), token = sessionToken(), onBuddies, generation,
                       calls = calls_, hold = URLConnection::holdIdle()] {
        // An empty token is answered as NotLoggedIn without a request.
        const auto answer = token.empty() ? ChatRelayLink::Answer{notLoggedIn(), {}}
                                          : ChatRelayLink(base, calls).command("/chat/buddies", token, {});
        RunLoop::main().post([this, answer, onBuddies, generation, hold] {
            // After a reset the answer belongs to the client's former state: it is dropped and the
            // completion is not called.
            if (generation != generation_)
                return;
            // Held before the completion runs, so that it is given the new list. On a failure it
            // gets an empty list while the held one stays.
            if (!answer.error)
                holdBuddies(buddiesFromJson(valueForKey(answer.body, "buddies")), namesFromJson(valueForKey(answer.body, "blocked")));
            if (onBuddies)
                onBuddies(answer.error ? std::vector<ChatBuddy>{} : buddies_, answer.error);
        });
    });
}

void ChatClient::asyncFetchBuddyListWithCompletion(BuddiesCompletion onBuddies)
{
    if (isLoggedIn() && relay_) {
        fetchBuddiesFromRelay(std::move(onBuddies));
        return;
    }
    // Answers from the held list. The login is checked when the task runs, so a logoff made in
    // between yields NotLoggedIn.
    post([this, onBuddies = std::move(onBuddies)] {
        const auto error = isLoggedIn() ? std::nullopt : std::optional<ChatError>(notLoggedIn());
        if (onBuddies)
            onBuddies(error ? std::vector<ChatBuddy>{} : buddies_, error);
    });
}

std::optional<ChatError> ChatClient::removeBuddy(const std::string& username, bool removeFromRemote)
{
    auto error = buddyCall("buddy/remove", {{"username", username}});
    // With a relay, buddyCall has already replaced and announced the list; this does the same for
    // the simulated service, naming the buddy that changed.
    if (!error && !relay_) {
        std::erase_if(buddies_, [&](const ChatBuddy& buddy) { return buddy.username == username; });
        notifyDelegates([list = namesOf(buddies_), username](ChatManagerDelegate& delegate) {
            delegate.didUpdateBuddyList(list, {username}, false);
        });
    }
    return error;
}

std::optional<ChatError> ChatClient::addBuddy(const std::string& username, const std::string& message)
{
    auto error = buddyCall("buddy/request", {{"username", username}, {"message", message}});
    if (!error && !relay_) {
        // Asking someone already listed changes nothing, so a confirmed buddy doesn't fall back to
        // pending.
        const bool listed = std::any_of(buddies_.begin(), buddies_.end(), [&](const ChatBuddy& b) { return b.username == username; });
        if (!listed)
            buddies_.push_back({username, ChatBuddy::None, true});
    }
    return error;
}

std::optional<ChatError> ChatClient::acceptBuddyRequest(const std::string& username)
{
    auto error = buddyCall("buddy/accept", {{"username", username}});
    if (!error && !relay_) {
        // Erased first, so a pending entry is replaced rather than doubled: with 10001 and a
        // pending 10002 held, accepting 10002 leaves 10001, then 10002 as Both and no longer
        // pending.
        std::erase_if(buddies_, [&](const ChatBuddy& buddy) { return buddy.username == username; });
        buddies_.push_back({username, ChatBuddy::Both, false});
        notifyDelegates([list = namesOf(buddies_), username](ChatManagerDelegate& delegate) {
            delegate.didUpdateBuddyList(list, {username}, true);
        });
    }
    // Raised with or without a relay, after the list has been updated.
    if (!error)
        notifyDelegates([username](ChatManagerDelegate& delegate) { delegate.didAcceptBuddySucceed(username); });
    return error;
}

std::optional<ChatError> ChatClient::rejectBuddyRequest(const std::string& username, const std::string& reason)
{
    return buddyCall("buddy/reject", {{"username", username}, {"reason", reason}});
}

std::vector<std::string> ChatClient::fetchBlockedList(std::optional<ChatError>* error)
{
    auto failure = buddyCall("blocked", {});
    // Written on success too, which clears an error left from an earlier call.
    if (error)
        *error = failure;
    return failure ? std::vector<std::string>{} : blocked_;
}

void ChatClient::asyncBlockBuddy(const std::string& username, int relationship, ErrorCompletion onBlocked)
{
    // Asked now, answered on a later turn of the main loop, as the service's completions are.
    auto error = buddyCall("block", {{"username", username}, {"relationship", std::to_string(relationship)}});
    // Blocking a name already in the list adds no second entry and raises no event, but still
    // completes without an error.
    if (!error && !relay_ && std::find(blocked_.begin(), blocked_.end(), username) == blocked_.end()) {
        blocked_.push_back(username);
        notifyDelegates([list = blocked_](ChatManagerDelegate& delegate) { delegate.didUpdateBlockedList(list); });
    }
    post([onBlocked = std::move(onBlocked), error] {
        if (onBlocked)
            onBlocked(error);
    });
}

std::optional<ChatError> ChatClient::unblockBuddy(const std::string& username)
{
    auto error = buddyCall("unblock", {{"username", username}});
    // std::erase returns how many entries it removed; with 0 the list is unchanged and no event is
    // raised.
    if (!error && !relay_ && std::erase(blocked_, username) > 0)
        notifyDelegates([list = blocked_](ChatManagerDelegate& delegate) { delegate.didUpdateBlockedList(list); });
    return error;
}

std::optional<ChatError> ChatClient::acceptApplyJoinGroup(const std::string& groupId, const std::string& groupSubject,
                                                          const std::string& applicant)
{
    return buddyCall("group/accept", {{"groupId", groupId}, {"subject", groupSubject}, {"applicant", applicant}});
}

// Waits for the service like the other calls here, though the outcome is not handed to the caller.
void ChatClient::rejectInvitationForGroup(const std::string& groupId, const std::string& inviter, const std::string& reason)
{
    buddyCall("group/rejectInvitation", {{"groupId", groupId}, {"inviter", inviter}, {"reason", reason}});
}

void ChatClient::rejectApplyJoinGroup(const std::string& groupId, const std::string& groupSubject, const std::string& applicant,
                                      const std::string& reason)
{
    buddyCall("group/rejectApply", {{"groupId", groupId}, {"subject", groupSubject}, {"applicant", applicant}, {"reason", reason}});
}

// An entry without a "buddies" array leaves the list alone, and the blocked list is passed back
// unchanged, so it raises no event. With 10001 and 10002 held, "removed" from 10002 carrying just
// 10001 first updates the list to 10001, then reports the removal. An unknown event name can still
// update the list.
void ChatClient::relayEvent(const Json& entry)
{
    const std::string event = stringValue(valueForKey(entry, "event"));
    const std::string from = stringValue(valueForKey(entry, "from"));
    const std::string groupId = stringValue(valueForKey(entry, "groupId"));
    // The lists change first, so that whoever hears the event reads them new.
    if (const Json& buddies = valueForKey(entry, "buddies"); buddies.is_array())
        holdBuddies(buddiesFromJson(buddies), blocked_);
    if (event == "request") {
        // The texts are captured by value, since the entry is a reference that may be gone when
        // the delegates hear the event.
        notifyDelegates([from, message = stringValue(valueForKey(entry, "message"))](ChatManagerDelegate& delegate) {
            delegate.didReceiveBuddyRequest(from, message);
        });
    } else if (event == "accepted") {
        notifyDelegates([from](ChatManagerDelegate& delegate) { delegate.didAcceptedByBuddy(from); });
    } else if (event == "rejected") {
        notifyDelegates([from](ChatManagerDelegate& delegate) { delegate.didRejectedByBuddy(from); });
    } else if (event == "removed") {
        notifyDelegates([from](ChatManagerDelegate& delegate) { delegate.didRemovedByBuddy(from); });
    } else if (event == "joinAccepted") {
        notifyDelegates([groupId, name = stringValue(valueForKey(entry, "groupName"))](ChatManagerDelegate& delegate) {
            delegate.didReceiveAcceptApplyToJoinGroup(groupId, name);
        });
    } else if (event == "invitationRefused") {
        notifyDelegates([groupId, from, reason = stringValue(valueForKey(entry, "reason"))](ChatManagerDelegate& delegate) {
            delegate.didReceiveGroupRejectFrom(groupId, from, reason);
        });
    }
}

} // namespace platform
