/*
 * Handles private groups on both ends: a simulated service that keeps groups in process memory,
 * and the client calls that use it. Client methods turn their arguments into text fields and send
 * them with a path through the room calls; simulatedGroupCall checks the rights, changes its table
 * and answers in JSON. The answer is read back into a ChatGroup and merged into groupList_ by
 * holdGroup, or taken out by dropGroup, and these tell the delegates. Reports the user did not
 * cause come in through groupEvent and end in the same two methods. The service's table has its
 * own mutex, while groupList_ belongs to the main loop.
 */
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatClientRelay.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace platform {

namespace {

Json namesJson(const std::vector<std::string>& names)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json list = Json::array();
    for (const auto& name : names)
        list.push_back(name);
    return list;
}

// Reads leniently: anything but an array gives an empty list, and empty names are dropped, so
// ["a", "", "b"] gives "a" and "b".
std::vector<std::string> namesFrom(const Json& list)
{
    std::vector<std::string> names;
    if (list.is_array()) {
        for (const Json& name : list) {
            if (std::string text = stringValue(name); !text.empty())
                names.push_back(std::move(text));
        }
    }
    return names;
}

// Writes the keys groupFrom reads, so the two must change together. The count is written from the
// size of the occupants list, not from occupantsCount.
Json groupJson(const ChatGroup& group)
{
    return {{"groupId", group.groupId},
            {"groupSubject", group.groupSubject},
            {"groupDescription", group.groupDescription},
            {"owner", group.owner},
            {"isPublic", group.isPublic},
            {"style", group.groupStyle},
            {"occupantsCount", static_cast<int>(group.occupants.size())},
            {"maxUsersCount", group.maxUsersCount},
            {"occupants", namesJson(group.occupants)},
            {"bans", namesJson(group.bans)},
            {"isPushNotificationEnabled", group.isPushNotificationEnabled},
            {"isBlocked", group.isBlocked}};
}

// A group as the service sends it; a list it left out is empty.
ChatGroup groupFrom(const Json& entry)
{
    ChatGroup group;
    group.groupId = stringValue(valueForKey(entry, "groupId"));
    group.groupSubject = stringValue(valueForKey(entry, "groupSubject"));
    group.groupDescription = stringValue(valueForKey(entry, "groupDescription"));
    group.owner = stringValue(valueForKey(entry, "owner"));
    group.isPublic = boolValue(valueForKey(entry, "isPublic"));
    group.groupStyle = intValue(valueForKey(entry, "style"));
    group.occupantsCount = intValue(valueForKey(entry, "occupantsCount"));
    group.maxUsersCount = intValue(valueForKey(entry, "maxUsersCount"));
    group.occupants = namesFrom(valueForKey(entry, "occupants"));
    group.bans = namesFrom(valueForKey(entry, "bans"));
    // A null setting counts as on, so notifications are off only where the service says so.
    const Json& push = valueForKey(entry, "isPushNotificationEnabled");
    group.isPushNotificationEnabled = push.is_null() || boolValue(push);
    group.isBlocked = boolValue(valueForKey(entry, "isBlocked"));
    return group;
}

// Gives a group only if the call succeeded and the answer holds one with an id. Callers can
// therefore merge whatever it returns without checking the error again.
std::optional<ChatGroup> groupIn(const Json& answer, const std::optional<ChatError>& error)
{
    const Json& group = valueForKey(answer, "group");
    if (error || !group.is_object() || stringValue(valueForKey(group, "groupId")).empty())
        return std::nullopt;
    return groupFrom(group);
}

bool has(const std::vector<std::string>& list, const std::string& name) { return std::find(list.begin(), list.end(), name) != list.end(); }

// The simulated service's groups, under their own lock (taken inside the rooms' one, never the
// other way round).
struct SimulatedGroups {
    std::mutex mutex;
    std::vector<ChatGroup> groups;
    // Both maps are keyed by user because ignoring and blocking are personal settings: one
    // member's choice must not show in another's view of the group.
    std::map<std::string, std::set<std::string>> ignored; // user -> group ids
    std::map<std::string, std::set<std::string>> blocked; // user -> group ids
    // Numbers the ids of created groups. It only goes up until resetGroups, so the id of a
    // destroyed group is not given out again.
    int created = 0;

    // The pointer leads into the vector, so it is good only while the mutex is held and until a
    // group is added or erased.
    ChatGroup* find(const std::string& id)
    {
        auto found = std::find_if(groups.begin(), groups.end(), [&](const ChatGroup& group) { return group.groupId == id; });
        return found == groups.end() ? nullptr : &*found;
    }
    // The group as the user sees it: own settings, bans only for the owner.
    ChatGroup seenBy(ChatGroup group, const std::string& user)
    {
        // The group came in by value, so the changes here, clearing the bans included, touch the
        // answer and not the service's record.
        group.occupantsCount = static_cast<int>(group.occupants.size());
        // Indexing by user makes an empty set for a user not seen before, which reads as nothing
        // ignored and nothing blocked.
        group.isPushNotificationEnabled = !ignored[user].count(group.groupId);
        group.isBlocked = blocked[user].count(group.groupId) > 0;
        if (group.owner != user)
            group.bans.clear();
        return group;
    }
};

SimulatedGroups& simulatedGroups()
{
    // Allocated once and never deleted, so the table and its mutex stay usable while other static
    // objects are destroyed at exit.
    static SimulatedGroups* groups = new SimulatedGroups;
    return *groups;
}

} // namespace

// The id counter goes back too, so the first group created after a reset is "g-sim-1" again.
void ChatClient::resetGroups()
{
    auto& state = simulatedGroups();
    std::lock_guard lock(state.mutex);
    state.groups.clear();
    state.ignored.clear();
    state.blocked.clear();
    state.created = 0;
}

// Runs one call from start to end under the groups' mutex. Listing and creating come first because
// they name no existing group; for the rest the group must exist, the user must be in it and the
// owner-only paths need its owner, in that order. A later branch can rely on all of this. On
// success the error is left untouched.
Json ChatClient::simulatedGroupCall(const std::string& user, const std::string& path, const Json& fields,
                                    const std::vector<ChatGroup>& joinedPublic, std::optional<ChatError>* error)
{
    auto& state = simulatedGroups();
    std::lock_guard lock(state.mutex);
    // Writes through the error pointer without a check, so the caller must pass one. The null
    // answer makes groupIn give no group.
    const auto refuse = [&](int code, const std::string& why) {
        *error = ChatError{code, why};
        return Json();
    };
    // Called after a change it shows the new state, as this user may see it.
    const auto answer = [&](const ChatGroup& group) { return Json{{"group", groupJson(state.seenBy(group, user))}}; };
    if (path == "groups/mine") {
        Json list = Json::array();
        for (const auto& group : state.groups) {
            if (has(group.occupants, user))
                list.push_back(groupJson(state.seenBy(group, user)));
        }
        // Public groups the user joined are handed in by the caller and are listed as they come,
        // without the personal settings seenBy would add.
        for (const auto& group : joinedPublic)
            list.push_back(groupJson(group));
        return {{"groups", list}};
    }
    if (path == "group/create") {
        const int style = intValue(valueForKey(fields, "style"));
        // Styles run from 0 to 3. Those from 2 up are public, so 1 gives a private group and 2 a
        // public one.
        if (style < 0 || style > 3)
            return refuse(ChatError::BadRequest, "群组类型无效");
        ChatGroup group;
        // The number is taken before the size check below, so a refused creation uses one up:
        // after a refused "g-sim-1" the next group is "g-sim-2".
        group.groupId = "g-sim-" + std::to_string(++state.created);
        group.groupSubject = stringValue(valueForKey(fields, "subject"));
        group.groupDescription = stringValue(valueForKey(fields, "description"));
        group.owner = user;
        group.groupStyle = style;
        group.isPublic = style >= 2;
        group.maxUsersCount = intValue(valueForKey(fields, "maxUsers"));
        group.occupants = {user};
        // The invitees arrive as the text of a JSON array; text that does not parse counts as
        // none. The creator is already listed first, so if "a" invites "b", "a" and "b" the
        // occupants are "a" and "b".
        for (const auto& name : namesFrom(parseJson(stringValue(valueForKey(fields, "invitees"))).value_or(Json()))) {
            if (!has(group.occupants, name))
                group.occupants.push_back(name);
        }
        // The creator counts too: with a limit of 3, inviting three others makes 4 and is refused.
        // The group is stored only after this check.
        if (static_cast<int>(group.occupants.size()) > group.maxUsersCount)
            return refuse(ChatError::BadRequest, "群组人数超过上限");
        state.groups.push_back(group);
        return answer(group);
    }
    ChatGroup* group = state.find(stringValue(valueForKey(fields, "groupId")));
    if (!group)
        return refuse(ChatError::BadRequest, "群组不存在");
    const bool owner = group->owner == user;
    // Someone outside the group is refused here for every path below, even for reading its
    // information.
    if (!has(group->occupants, user))
        return refuse(ChatError::AuthenticationFailure, "你不在该群组中");
    // Paths that carry no names get an empty list here.
    const auto names = namesFrom(parseJson(stringValue(valueForKey(fields, "names"))).value_or(Json()));
    // "group/add" is not in this list because its rule depends on the group's style and is checked
    // in its own branch.
    const bool ownerOnly = path == "group/remove" || path == "group/ban" || path == "group/unban" || path == "group/bans" ||
                           path == "group/destroy" || path == "group/rename";
    if (ownerOnly && !owner)
        return refuse(ChatError::AuthenticationFailure, "只有群主可以这样做");
    if (path == "group/info") {
        Json info = answer(*group);
        // Only the names are left out; occupantsCount still gives the size, and holdGroup keeps
        // the names it had.
        if (stringValue(valueForKey(fields, "members")) == "0")
            info["group"].erase("occupants");
        return info;
    }
    if (path == "group/add") {
        // In style 1 any occupant may add others; in the other styles only the owner may.
        if (!owner && group->groupStyle != 1)
            return refuse(ChatError::AuthenticationFailure, "只有群主可以添加成员");
        // Names are added to a copy, so a banned name or a full group refuses the whole call and
        // changes nothing. With 3 occupants and a limit of 4, adding two new names makes 5, and
        // the group stays at 3.
        std::vector<std::string> occupants = group->occupants;
        for (const auto& name : names) {
            if (has(group->bans, name))
                return refuse(ChatError::AuthenticationFailure, name + " 在群组黑名单中");
            if (!has(occupants, name))
                occupants.push_back(name);
        }
        if (static_cast<int>(occupants.size()) > group->maxUsersCount)
            return refuse(ChatError::AuthenticationFailure, "群组人数超过上限");
        group->occupants = occupants;
        return answer(*group);
    }
    if (path == "group/remove" || path == "group/ban") {
        // Only the owner gets this far, so this check keeps the owner among the occupants.
        if (has(names, user))
            return refuse(ChatError::AuthenticationFailure, "群主不能移除自己");
        // All names are checked before the first is taken out, so a removal happens whole or not
        // at all. A ban skips this check: someone who is not in the group can be banned ahead of
        // joining.
        for (const auto& name : names) {
            if (path == "group/remove" && !has(group->occupants, name))
                return refuse(ChatError::BadRequest, name + " 不在该群组中");
        }
        for (const auto& name : names) {
            std::erase(group->occupants, name);
            // A name banned twice is listed once, so a single unban clears it.
            if (path == "group/ban" && !has(group->bans, name))
                group->bans.push_back(name);
        }
        return answer(*group);
    }
    if (path == "group/unban") {
        // Lifting a ban does not bring the person back in; that takes a "group/add".
        for (const auto& name : names)
            std::erase(group->bans, name);
        return answer(*group);
    }
    if (path == "group/bans") {
        Json bans = answer(*group);
        // The bans are also put beside the group, at the top level, where asyncFetchGroupBansList
        // looks for them.
        bans["bans"] = namesJson(group->bans);
        return bans;
    }
    if (path == "group/rename") {
        group->groupSubject = stringValue(valueForKey(fields, "subject"));
        return answer(*group);
    }
    if (path == "group/ignorePush") {
        // The flag travels as the text "1" or "0", hence the conversion from text and not from a
        // JSON value.
        if (boolValue(std::string_view(stringValue(valueForKey(fields, "ignore")))))
            state.ignored[user].insert(group->groupId);
        else
            state.ignored[user].erase(group->groupId);
        // The answer is the user's whole set and not just the change, so the client can replace
        // its list with it.
        const auto& ids = state.ignored[user];
        return {{"ignored", namesJson(std::vector<std::string>(ids.begin(), ids.end()))}};
    }
    if (path == "group/block" || path == "group/unblock") {
        // Only blocking is refused to the owner; unblocking a group that is not blocked changes
        // nothing.
        if (path == "group/block" && owner)
            return refuse(ChatError::AuthenticationFailure, "群主不能屏蔽自己的群组");
        if (path == "group/block")
            state.blocked[user].insert(group->groupId);
        else
            state.blocked[user].erase(group->groupId);
        return answer(*group);
    }
    if (path == "group/destroy" || path == "group/leave") {
        if (path == "group/leave" && owner)
            return refuse(ChatError::AuthenticationFailure, "群主不能退出群组，只能解散");
        // The answer is made before the change because the group pointer must not be used once the
        // group is erased. It also means that a leaving user is still among the occupants in the
        // answer.
        const Json gone = answer(*group);
        if (path == "group/leave")
            std::erase(group->occupants, user);
        else
            std::erase_if(state.groups, [&](const ChatGroup& held) { return held.groupId == gone["group"]["groupId"]; });
        return gone;
    }
    // An unknown path ends here only for an existing group the user is in; otherwise one of the
    // refusals above answers first.
    return refuse(ChatError::BadRequest, "unknown call");
}

// ---- the client's side

void ChatClient::announceGroupList()
{
    std::vector<std::string> ids;
    for (const auto& held : groupList_)
        ids.push_back(held.groupId);
    notifyDelegates([ids](ChatManagerDelegate& delegate) { delegate.didUpdateGroupList(ids, std::nullopt); });
}

// Adds the group or replaces the held one with the same id, so groupList_ keeps one entry per id.
// The case decides the event: a new group sends the updated list of ids, a known one sends its new
// information.
void ChatClient::holdGroup(const ChatGroup& group)
{
    auto held = std::find_if(groupList_.begin(), groupList_.end(), [&](const ChatGroup& mine) { return mine.groupId == group.groupId; });
    if (held == groupList_.end()) {
        groupList_.push_back(group);
        announceGroupList();
        return;
    }
    // For example, with "a" and "b" held, an answer that counts 3 but has no names leaves a count
    // of 3 with "a" and "b".
    ChatGroup updated = group;
    // An answer without the member list keeps the one held.
    if (updated.occupants.empty())
        updated.occupants = held->occupants;
    *held = updated;
    notifyDelegates([updated](ChatManagerDelegate& delegate) { delegate.groupDidUpdateInfo(updated, std::nullopt); });
}

// Forgets the push setting along with the group. The list is announced only if a group was really
// removed, so a second drop for the same id, say from the answer and then a report, stays silent.
void ChatClient::dropGroup(const std::string& groupId)
{
    const auto before = groupList_.size();
    std::erase_if(groupList_, [&](const ChatGroup& held) { return held.groupId == groupId; });
    std::erase(ignoredGroupIds_, groupId);
    if (groupList_.size() != before)
        announceGroupList();
}

// The shared route for calls that answer with one group. The group is merged before the completion
// runs, so the completion already finds it in groupList_; on an error the list stays as it was.
// The completion may be empty.
void ChatClient::asyncGroupCall(const std::string& path, Json fields, GroupCompletion completion)
{
    asyncRoomCall(path, std::move(fields), [this, completion](const Json& answer, const std::optional<ChatError>& error) {
        const auto group = groupIn(answer, error);
        if (group)
            holdGroup(*group);
        if (completion)
            completion(group, error);
    });
}

void ChatClient::asyncFetchMyGroupList(GroupsCompletion onGroups)
{
    asyncRoomCall("groups/mine", Json::object(), [this, onGroups](const Json& answer, const std::optional<ChatError>& error) {
        std::vector<ChatGroup> groups;
        // A failed fetch leaves the held groups and ignored ids alone, while the completion and
        // the delegates get an empty list with the error.
        if (!error) {
            for (const Json& entry : valueForKey(answer, "groups"))
                groups.push_back(groupFrom(entry));
            groupList_ = groups;
            // The ignored ids are rebuilt from the groups' own settings, so the two cannot
            // disagree after a fetch.
            ignoredGroupIds_.clear();
            for (const auto& group : groups) {
                if (!group.isPushNotificationEnabled)
                    ignoredGroupIds_.push_back(group.groupId);
            }
        }
        if (onGroups)
            onGroups(groups, error);
        std::vector<std::string> ids;
        for (const auto& group : groups)
            ids.push_back(group.groupId);
        notifyDelegates([ids, error](ChatManagerDelegate& delegate) { delegate.didUpdateGroupList(ids, error); });
    });
}

void ChatClient::asyncFetchGroupInfo(const std::string& groupId, bool includesOccupantList, GroupCompletion completion)
{
    asyncGroupCall("group/info", {{"groupId", groupId}, {"members", includesOccupantList ? "1" : "0"}}, std::move(completion));
}

void ChatClient::asyncCreateGroup(const std::string& subject, const std::string& description, const std::vector<std::string>& invitees,
                                  const std::string& welcomeMessage, int style, int maxUsersCount, GroupCompletion completion)
{
    // All values go as text, the numbers and the invitee list included, because simulatedGroupCall
    // reads them back from strings.
    asyncGroupCall("group/create",
                   {{"subject", subject},
                    {"description", description},
                    {"invitees", toJsonString(namesJson(invitees))},
                    {"message", welcomeMessage},
                    {"style", std::to_string(style)},
                    {"maxUsers", std::to_string(maxUsersCount)}},
                   std::move(completion));
}

// Makes its call directly and returns the group to the caller instead of using a completion. The
// held list is updated later on the main loop, so groupList_ may not show the new members yet when
// this returns.
std::optional<ChatGroup> ChatClient::addOccupants(const std::vector<std::string>& occupants, const std::string& groupId,
                                                  const std::string& welcomeMessage, std::optional<ChatError>* error)
{
    const Json fields = {{"groupId", groupId}, {"names", toJsonString(namesJson(occupants))}, {"message", welcomeMessage}};
    noteRoomCall("group/add", fields);
    // Kept in a local because the caller may pass no error pointer, while groupIn needs the
    // outcome either way.
    std::optional<ChatError> failure;
    const Json answer = roomCall("group/add", fields, &failure);
    if (error)
        *error = failure;
    auto group = groupIn(answer, failure);
    if (group) {
        std::string owner;
        {
            // The lock covers just the copy of the name, so it is not held while posting to the
            // main loop.
            std::lock_guard lock(sessionMutex_);
            owner = sessionOwner_;
        }
        // The held list is the main loop's, and the session's that asked.
        RunLoop::main().post([this, held = *group, owner] {
            // If "a" logs out and "b" logs in before this runs, the names differ and the group
            // does not end up in the list of "b".
            if (username_ == owner)
                holdGroup(held);
        });
    }
    return group;
}

void ChatClient::asyncRemoveOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion)
{
    asyncGroupCall("group/remove", {{"groupId", groupId}, {"names", toJsonString(namesJson(occupants))}}, std::move(completion));
}

// Blocking occupants is a ban, set by the owner and kept in the group. It has nothing to do with
// asyncBlockGroup, which is a member's own setting.
void ChatClient::asyncBlockOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion)
{
    asyncGroupCall("group/ban", {{"groupId", groupId}, {"names", toJsonString(namesJson(occupants))}}, std::move(completion));
}

void ChatClient::asyncUnblockOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion)
{
    asyncGroupCall("group/unban", {{"groupId", groupId}, {"names", toJsonString(namesJson(occupants))}}, std::move(completion));
}

// Does not go through asyncGroupCall because its completion takes the list of bans and not the
// group.
void ChatClient::asyncFetchGroupBansList(const std::string& groupId, BansCompletion completion)
{
    asyncRoomCall("group/bans", {{"groupId", groupId}}, [this, completion](const Json& answer, const std::optional<ChatError>& error) {
        const auto bans = error ? std::vector<std::string>() : namesFrom(valueForKey(answer, "bans"));
        if (auto group = groupIn(answer, error)) {
            // Set before the merge, so the held group and the delegates get the same bans as the
            // completion.
            group->bans = bans;
            holdGroup(*group);
        }
        if (completion)
            completion(bans, error);
    });
}

void ChatClient::asyncDestroyGroup(const std::string& groupId, GroupLeaveCompletion completion)
{
    asyncRoomCall("group/destroy", {{"groupId", groupId}}, [this, groupId, completion](const Json& answer, const std::optional<ChatError>& error) {
        // The completion gets a group in every case: the last state from the answer, or after a
        // failure one made from the id alone.
        const ChatGroup group = groupIn(answer, error).value_or(ChatGroup::groupWithId(groupId));
        if (!error)
            dropGroup(groupId);
        if (completion)
            completion(group, ChatGroupLeaveReason::Destroyed, error);
    });
}

// Works as asyncDestroyGroup does but gives UserLeave as the reason. The delegates hear of the
// shorter list through dropGroup; the reason goes to the completion.
void ChatClient::asyncLeaveGroup(const std::string& groupId, GroupLeaveCompletion completion)
{
    asyncRoomCall("group/leave", {{"groupId", groupId}}, [this, groupId, completion](const Json& answer, const std::optional<ChatError>& error) {
        const ChatGroup group = groupIn(answer, error).value_or(ChatGroup::groupWithId(groupId));
        if (!error)
            dropGroup(groupId);
        if (completion)
            completion(group, ChatGroupLeaveReason::UserLeave, error);
    });
}

void ChatClient::asyncIgnoreGroupPushNotification(const std::string& groupId, bool ignore, IgnoredCompletion completion)
{
    asyncRoomCall("group/ignorePush", {{"groupId", groupId}, {"ignore", ignore ? "1" : "0"}},
                  [this, groupId, ignore, completion](const Json& answer, const std::optional<ChatError>& error) {
                      if (!error) {
                          ignoredGroupIds_ = namesFrom(valueForKey(answer, "ignored"));
                          // The held group carries the setting as well, so it is changed together
                          // with the list of ids; otherwise the two would differ until the next
                          // fetch.
                          for (auto& held : groupList_) {
                              if (held.groupId == groupId)
                                  held.isPushNotificationEnabled = !ignore;
                          }
                      }
                      // On an error the listeners get an empty list, but ignoredGroupIds_ itself
                      // is unchanged.
                      const auto ignored = error ? std::vector<std::string>() : ignoredGroupIds_;
                      if (completion)
                          completion(ignored, error);
                      notifyDelegates([ignored, error](ChatManagerDelegate& delegate) { delegate.didIgnoreGroupPushNotification(ignored, error); });
                  });
}

void ChatClient::asyncBlockGroup(const std::string& groupId, GroupCompletion completion)
{
    asyncGroupCall("group/block", {{"groupId", groupId}}, std::move(completion));
}

void ChatClient::asyncUnblockGroup(const std::string& groupId, GroupCompletion completion)
{
    asyncGroupCall("group/unblock", {{"groupId", groupId}}, std::move(completion));
}

// There is no completion here, so a successful rename shows through the event holdGroup sends.
void ChatClient::asyncChangeGroupSubject(const std::string& subject, const std::string& groupId)
{
    asyncGroupCall("group/rename", {{"groupId", groupId}, {"subject", subject}}, nullptr);
}

// Takes in a report from the service. One without a group id, or with an event name not listed
// here, does nothing.
void ChatClient::groupEvent(const Json& entry)
{
    const std::string event = stringValue(valueForKey(entry, "event"));
    ChatGroup group = groupFrom(valueForKey(entry, "group"));
    if (group.groupId.empty())
        return;
    // Joining and updating both leave it to holdGroup to tell new from known, so an update for a
    // group not held adds it.
    if (event == "groupJoined") {
        holdGroup(group);
    } else if (event == "groupUpdated") {
        holdGroup(group);
    } else if (event == "groupLeft") {
        // Keeps the reason within 0 to 2: a 7 becomes 2 and a -1 becomes 0.
        const int reason = std::clamp(intValue(valueForKey(entry, "reason")), 0, 2);
        // The group is dropped first, so the delegates are sent the shorter list before they are
        // told of the leaving. The second event goes out even if the group was not held.
        dropGroup(group.groupId);
        notifyDelegates([group, reason](ChatManagerDelegate& delegate) { delegate.groupDidLeave(group, reason, std::nullopt); });
    }
}

// ---- the simulated service's side

void ChatClientControl::addGroup(ChatGroup group)
{
    auto& state = simulatedGroups();
    std::lock_guard lock(state.mutex);
    group.occupantsCount = static_cast<int>(group.occupants.size());
    // An earlier group with the same id is replaced, which keeps ids unique for find. The
    // replacement goes to the end of the list.
    std::erase_if(state.groups, [&](const ChatGroup& held) { return held.groupId == group.groupId; });
    state.groups.push_back(std::move(group));
}

// Returns a copy because the pointer from find is good only under the lock. It is the service's
// own record, with the bans in it whoever asks.
std::optional<ChatGroup> ChatClientControl::serviceGroup(const std::string& groupId) const
{
    auto& state = simulatedGroups();
    std::lock_guard lock(state.mutex);
    const ChatGroup* group = state.find(groupId);
    return group ? std::optional<ChatGroup>(*group) : std::nullopt;
}

void ChatClientControl::groupUpdated(ChatGroup group)
{
    // The service's table is changed first, so a delegate that fetches the group on hearing the
    // event gets the new state. The lock is released again before the client is told.
    addGroup(group);
    client_.groupEvent({{"event", "groupUpdated"}, {"group", groupJson(group)}});
}

// Acts on the client alone, through the same event a service report would use; the simulated
// service's table stays as it is.
void ChatClientControl::leaveGroup(ChatGroup group, int reason)
{
    client_.groupEvent({{"event", "groupLeft"}, {"group", groupJson(group)}, {"reason", reason}});
}

} // namespace platform
