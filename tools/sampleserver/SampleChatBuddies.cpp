/*
 * Turns buddy, block and group-answer commands into changes in the store and entries queued for
 * the other person's poll. A command passes relationCommand a small change to run; relationCommand
 * finds the caller by the session token, holds mutex_ while the change checks, writes and tells,
 * and then answers with the caller's own lists. Waiting polls are answered only after that lock is
 * released. The changes check first and write last, so a refused command has queued nothing.
 */
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatGroups.h"

#include "tools/sampleserver/SampleChatStore.h"

namespace sampleserver {

namespace {

constexpr int kRelationFine = 0;
constexpr int kRelationRefused = 1005;
constexpr int kRelationBadRequest = 1007;

SampleReply relationRefusal(int code, const std::string& why)
{
    return SampleReply::json({{"code", code}, {"message", why}});
}

} // namespace

void SampleChat::setKnownUsers(std::set<std::string> users)
{
    std::lock_guard lock(mutex_);
    knownUsers_ = std::move(users);
}

// Lists the buddies first, then the people the user asked who have not answered yet. Requests made
// to the user are not in the list; they arrive as "request" entries. With B a buddy and C asked,
// the result is B with followState 3, then C with 0 and pending. Both callers hold mutex_.
platform::Json SampleChat::buddiesOf(const std::string& user)
{
    platform::Json list = platform::Json::array();
    for (const auto& buddy : store_->buddiesOf(user))
        list.push_back({{"username", buddy}, {"followState", 3}, {"isPendingApproval", false}});
    for (const auto& asked : store_->requestsFrom(user)) {
        // A request still stored between two users who are buddies by now would put the same name
        // in the list twice.
        if (!store_->areBuddies(user, asked))
            list.push_back({{"username", asked}, {"followState", 0}, {"isPendingApproval", true}});
    }
    return list;
}

// A "buddy" entry carries the receiver's list as it stands at this moment, so a change has to
// write to the store before it tells. A "group" entry goes out without a list.
void SampleChat::tell(const std::string& user, platform::Json entry)
{
    if (platform::stringValue(platform::valueForKey(entry, "kind")) == "buddy")
        entry["buddies"] = buddiesOf(user);
    store_->enqueue(user, entry);
    touch(user);
}

// The change runs before this returns, so it may capture the request and locals by reference. It
// runs with mutex_ held, and a std::mutex cannot be locked twice by one thread: a change reads
// knownUsers_ directly and must not call a method that locks again.
SampleReply SampleChat::relationCommand(const SampleRequest& request, const RelationChange& change)
{
    platform::Json answer;
    {
        std::lock_guard lock(mutex_);
        SampleReply refusal;
        const auto user = userOf(request.value("token"), refusal);
        if (!user)
            return refusal;
        // A null change only reads: buddies() gets the lists this way.
        if (change) {
            if (auto refused = change(*user))
                return *refused;
        }
        answer = {{"code", kRelationFine}, {"buddies", buddiesOf(*user)}, {"blocked", store_->blockedBy(*user)}};
    }
    // A poll waiting for the other side hears what was queued for it.
    answerWaiters();
    return SampleReply::json(answer);
}

SampleReply SampleChat::buddies(const SampleRequest& request) { return relationCommand(request, nullptr); }

SampleReply SampleChat::buddyRequest(const SampleRequest& request)
{
    const std::string other = request.value("username");
    const std::string message = request.value("message");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!knownUsers_.count(other))
            return relationRefusal(kRelationBadRequest, "用户不存在");
        if (other == user)
            return relationRefusal(kRelationBadRequest, "不能添加自己为好友");
        if (store_->areBuddies(user, other))
            return relationRefusal(kRelationRefused, "已经是好友");
        // Stored with the asker first and the asked second. Accepting and rejecting look it up
        // with the two swapped, because there the caller is the one who was asked.
        store_->addRequest(user, other, message);
        tell(other, {{"kind", "buddy"}, {"event", "request"}, {"from", user}, {"message", message}});
        return std::nullopt;
    });
}

SampleReply SampleChat::buddyAccept(const SampleRequest& request)
{
    const std::string other = request.value("username");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!store_->dropRequest(other, user))
            return relationRefusal(kRelationRefused, "没有这个好友请求");
        // Asked both ways: the one answer settles both.
        store_->dropRequest(user, other);
        // Must come before tell, or the list sent to the other side would lack the new buddy.
        store_->makeBuddies(user, other);
        tell(other, {{"kind", "buddy"}, {"event", "accepted"}, {"from", user}});
        return std::nullopt;
    });
}

SampleReply SampleChat::buddyReject(const SampleRequest& request)
{
    const std::string other = request.value("username");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!store_->dropRequest(other, user))
            return relationRefusal(kRelationRefused, "没有这个好友请求");
        // Only the other user's request is dropped. One the caller made in the opposite direction
        // stays pending.
        tell(other, {{"kind", "buddy"}, {"event", "rejected"}, {"from", user}, {"reason", request.value("reason")}});
        return std::nullopt;
    });
}

SampleReply SampleChat::buddyRemove(const SampleRequest& request)
{
    const std::string other = request.value("username");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!store_->areBuddies(user, other))
            return relationRefusal(kRelationRefused, "不是好友");
        store_->unmakeBuddies(user, other);
        tell(other, {{"kind", "buddy"}, {"event", "removed"}, {"from", user}});
        return std::nullopt;
    });
}

SampleReply SampleChat::block(const SampleRequest& request)
{
    const std::string other = request.value("username");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!knownUsers_.count(other) || other == user)
            return relationRefusal(kRelationBadRequest, "用户不存在");
        // Nothing is told to the blocked user, and an existing buddy relation is left as it is.
        store_->block(user, other);
        return std::nullopt;
    });
}

SampleReply SampleChat::unblock(const SampleRequest& request)
{
    const std::string other = request.value("username");
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        // Checks the stored block and not knownUsers_, so a user who is no longer known can still
        // be unblocked.
        if (!store_->isBlocked(user, other))
            return relationRefusal(kRelationRefused, "不在黑名单中");
        store_->unblock(user, other);
        return std::nullopt;
    });
}

SampleReply SampleChat::groupAccept(const SampleRequest& request)
{
    // A group the relay keeps takes the applicant in, if the owner said yes.
    if (groups_) {
        // Has to run before relationCommand takes mutex_: the groups call back into this relay,
        // and do so while holding the rooms' mutex. An empty result means go on, so the session is
        // checked and the applicant told below.
        if (auto refusal = groups_->acceptApplicant(request))
            return *refusal;
    }
    const std::string applicant = request.value("applicant");
    const std::string groupId = request.value("groupId");
    return relationCommand(request, [&](const std::string&) -> std::optional<SampleReply> {
        if (!knownUsers_.count(applicant) || groupId.empty())
            return relationRefusal(kRelationBadRequest, "申请不存在");
        tell(applicant, {{"kind", "group"}, {"event", "joinAccepted"}, {"groupId", groupId}, {"groupName", request.value("subject")}});
        return std::nullopt;
    });
}

SampleReply SampleChat::groupRejectInvitation(const SampleRequest& request)
{
    const std::string inviter = request.value("inviter");
    const std::string groupId = request.value("groupId");
    // No invitation is stored here, so there is none to look up or remove; the inviter only hears
    // of the refusal.
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!knownUsers_.count(inviter) || groupId.empty())
            return relationRefusal(kRelationBadRequest, "邀请不存在");
        tell(inviter, {{"kind", "group"}, {"event", "invitationRefused"}, {"groupId", groupId}, {"from", user},
                       {"reason", request.value("reason")}});
        return std::nullopt;
    });
}

SampleReply SampleChat::groupRejectApply(const SampleRequest& request)
{
    const std::string applicant = request.value("applicant");
    const std::string groupId = request.value("groupId");
    // Membership does not change on a refusal, so groups_ is not asked and the applicant's entry
    // is the whole effect.
    return relationCommand(request, [&](const std::string& user) -> std::optional<SampleReply> {
        if (!knownUsers_.count(applicant) || groupId.empty())
            return relationRefusal(kRelationBadRequest, "申请不存在");
        tell(applicant, {{"kind", "group"}, {"event", "joinRefused"}, {"groupId", groupId}, {"groupName", request.value("subject")},
                         {"from", user}, {"reason", request.value("reason")}});
        return std::nullopt;
    });
}

} // namespace sampleserver
