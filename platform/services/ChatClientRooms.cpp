/*
 * Carries requests about public groups and chat rooms to the relay or, in a session without one,
 * to a simulated service in memory, and turns the JSON answers back into typed values. Async
 * requests are recorded, run through roomCall on the work queue and answered on the main loop; the
 * two fetch methods run roomCall on the calling thread and block it. The simulated state is one
 * per process behind a non-recursive mutex, so code holding it must not call anything that locks
 * it again. Incoming events take the opposite path, from a JSON entry to delegate calls.
 */
#include "platform/services/ChatClient.h"

#include "platform/foundation/URLConnection.h"
#include "platform/services/ChatClientRelay.h"
#include "platform/services/ChatClientControl.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatRelayLink.h"

#include <algorithm>
#include <set>

namespace platform {

namespace {

ChatError roomsNotLoggedIn() { return ChatError{ChatError::NotLoggedIn, "not logged in"}; }

// The keys are a contract with roomGroupFrom, which reads the same names; note that groupStyle
// travels as "style". A group's bans are not among them, so a group read back from an answer
// carries none from it.
Json roomGroupJson(const ChatGroup& group)
{
    return {{"groupId", group.groupId},           {"groupSubject", group.groupSubject}, {"groupDescription", group.groupDescription},
            {"owner", group.owner},               {"isPublic", group.isPublic},         {"style", group.groupStyle},
            {"occupantsCount", group.occupantsCount}, {"maxUsersCount", group.maxUsersCount}};
}

// Shared by relay and simulated answers. A field added here also needs its key in roomGroupJson,
// or it would be filled from the relay alone.
ChatGroup roomGroupFrom(const Json& entry)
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
    return group;
}

// The occupant count is a separate argument because its source differs by call: "chatrooms" passes
// the stored count, while calls on a single room pass the current size of its occupant list.
Json roomChatroomJson(const ChatChatroom& chatroom, int occupants)
{
    return {{"chatroomId", chatroom.chatroomId},
            {"chatroomSubject", chatroom.chatroomSubject},
            {"chatroomDescription", chatroom.chatroomDescription},
            {"maxOccupantsCount", chatroom.maxOccupantsCount},
            {"occupantsCount", occupants}};
}

ChatChatroom roomChatroomFrom(const Json& entry)
{
    ChatChatroom chatroom;
    chatroom.chatroomId = stringValue(valueForKey(entry, "chatroomId"));
    chatroom.chatroomSubject = stringValue(valueForKey(entry, "chatroomSubject"));
    chatroom.chatroomDescription = stringValue(valueForKey(entry, "chatroomDescription"));
    chatroom.maxOccupantsCount = intValue(valueForKey(entry, "maxOccupantsCount"));
    chatroom.occupantsCount = intValue(valueForKey(entry, "occupantsCount"));
    return chatroom;
}

// The cursor is where the next page begins; empty once nothing is left.
template <class T>
Json roomPage(const std::vector<T>& all, const Json& fields, const char* listKey, Json (*toJson)(const T&))
{
    // The cursor is an index written as text. A negative one is raised to 0 and one past the end
    // is lowered to the size, which gives an empty page and an empty cursor rather than a read out
    // of range.
    const size_t from = std::min(all.size(), static_cast<size_t>(std::max(0, intValue(valueForKey(fields, "cursor")))));
    const int pageSize = intValue(valueForKey(fields, "pageSize"));
    // A negative page size means everything from the cursor on. With 5 entries, cursor "2" and
    // page size 2, from is 2 and to is 4, so entries 2 and 3 go out; the next page runs from 4 to
    // 5.
    const size_t to = pageSize < 0 ? all.size() : std::min(all.size(), from + static_cast<size_t>(std::max(pageSize, 0)));
    Json list = Json::array();
    for (size_t i = from; i < to; ++i)
        list.push_back(toJson(all[i]));
    // In that example the first answer carries the cursor "4", as 4 < 5, and the second an empty
    // one, as to has reached the size. A page size of 0 returns the cursor it was given while
    // entries remain.
    return {{listKey, list}, {"cursor", to < all.size() ? std::to_string(to) : std::string()}};
}

} // namespace

// The simulated service's rooms, and what tests asked of it. Used from any thread.
struct ChatClient::Rooms {
    // Guards every other member. The lookups below do not lock it themselves, so their callers
    // must already hold it.
    std::mutex mutex;
    std::vector<ChatGroup> publicGroups;
    // Ids only, kept apart from publicGroups: replacing that list leaves the joins in place, and
    // an id without a matching group is skipped when the joined groups are gathered.
    std::set<std::string> joinedGroups;
    struct Room {
        ChatChatroom chatroom;
        std::vector<std::string> occupants;
    };
    std::vector<Room> chatrooms;
    // Scripted errors by path, used up in the order they were added. A queue that has run empty
    // stays in the map, so finding the path is not enough to know that a failure is waiting.
    std::map<std::string, std::deque<ChatError>> failures;
    std::vector<std::string> calls;
    bool holding = false;
    // Finished replies kept back while holding is set, oldest first. Each one posts its answer to
    // the main loop when called.
    std::vector<std::function<void()>> held;

    // The pointer leads into the vector, so it is good only while the mutex is held and no room is
    // added or cleared. With duplicate ids the first room wins; an unknown id gives null.
    Room* room(const std::string& id)
    {
        auto found = std::find_if(chatrooms.begin(), chatrooms.end(), [&](const Room& room) { return room.chatroom.chatroomId == id; });
        return found == chatrooms.end() ? nullptr : &*found;
    }
    const ChatGroup* group(const std::string& id) const
    {
        auto found = std::find_if(publicGroups.begin(), publicGroups.end(), [&](const ChatGroup& group) { return group.groupId == id; });
        return found == publicGroups.end() ? nullptr : &*found;
    }
};

ChatClient::Rooms& ChatClient::rooms()
{
    // Allocated once and not deleted, so a work queue still running while the process exits does
    // not meet a destroyed mutex. Every client in the process shares this state.
    static Rooms* rooms = new Rooms;
    return *rooms;
}

void ChatClient::resetRooms()
{
    // Runs before the lock below is taken, so it is free to lock the rooms itself.
    resetGroups();
    Rooms& state = rooms();
    std::lock_guard lock(state.mutex);
    state.publicGroups.clear();
    state.joinedGroups.clear();
    state.chatrooms.clear();
    state.failures.clear();
    state.calls.clear();
    state.holding = false;
    // Replies dropped here never reach their completions, and the idle holds they captured are let
    // go with them.
    state.held.clear();
}

// Records the path followed by the field values without their names. Chat room "7" with an empty
// cursor and page size "20" gives "chatroom/occupants 7  20", where the double space marks the
// empty value.
void ChatClient::noteRoomCall(const std::string& path, const Json& fields)
{
    std::string call = path;
    for (const auto& [name, value] : fields.items())
        call += " " + (value.is_string() ? value.get<std::string>() : toJsonString(value));
    if (!keepsTestRecords_)
        return;
    Rooms& state = rooms();
    std::lock_guard lock(state.mutex);
    state.calls.push_back(std::move(call));
    // Checked after the append, so the list settles at kTestRecordsKept entries and the oldest
    // call makes room for the newest.
    if (state.calls.size() > kTestRecordsKept)
        state.calls.erase(state.calls.begin());
}

// Blocks until the answer is there. The error pointer is written without a check, so it must not
// be null, and callers pass an empty optional because a simulated success leaves it untouched.
Json ChatClient::roomCall(const std::string& path, const Json& fields, std::optional<ChatError>* error)
{
    std::shared_ptr<Relay> relay;
    std::string owner;
    {
        // The session is copied under its lock and the lock released before the call, so a slow
        // request does not block others who need the session. The shared pointer keeps the relay
        // alive even if the session ends meanwhile.
        std::lock_guard lock(sessionMutex_);
        relay = sessionRelay_;
        owner = sessionOwner_;
    }
    if (owner.empty()) {
        *error = roomsNotLoggedIn();
        return Json();
    }
    // An owner without a relay is a simulated login; the same paths and fields are then answered
    // from memory.
    if (!relay)
        return simulatedRoomCall(owner, path, fields, error);
    std::vector<std::pair<std::string, std::string>> form;
    // Form values must be text: strings go as they are, without JSON quotes, and other values as
    // their JSON text.
    for (const auto& [name, value] : fields.items())
        form.emplace_back(name, value.is_string() ? value.get<std::string>() : toJsonString(value));
    auto answer = relay->link.command("/chat/" + path, relay->token, std::move(form));
    *error = answer.error;
    // A room already joined comes with the room all the same.
    return answer.body;
}

Json ChatClient::simulatedRoomCall(const std::string& user, const std::string& path, const Json& fields, std::optional<ChatError>* error)
{
    Rooms& state = rooms();
    // Held for the whole call, so the checks and the change that follows them act as one step. It
    // is still held during simulatedGroupCall, which therefore must not lock it again.
    std::lock_guard lock(state.mutex);
    // A scripted failure comes before any other check and changes no room state. One is used per
    // call, so two queued for a path fail its next two calls and the third goes through.
    if (auto failing = state.failures.find(path); failing != state.failures.end() && !failing->second.empty()) {
        *error = failing->second.front();
        failing->second.pop_front();
        return Json();
    }
    // The rfind with position 0 is a prefix test. "groups/mine" is named separately because its
    // "s" keeps it from matching "group/".
    if (path == "groups/mine" || path.rfind("group/", 0) == 0) {
        std::vector<ChatGroup> joined;
        for (const auto& id : state.joinedGroups) {
            if (const ChatGroup* group = state.group(id))
                joined.push_back(*group);
        }
        return simulatedGroupCall(user, path, fields, joined, error);
    }
    const std::string groupId = stringValue(valueForKey(fields, "groupId"));
    const std::string chatroomId = stringValue(valueForKey(fields, "chatroomId"));
    // Sets the error and returns a null Json, so a refusal can be returned in one expression.
    const auto refuse = [&](int code, const char* why) {
        *error = ChatError{code, why};
        return Json();
    };
    if (path == "publicGroups")
        return roomPage(state.publicGroups, fields, "groups", &roomGroupJson);
    if (path == "publicGroup/search" || path == "publicGroup/info" || path == "publicGroup/join" || path == "publicGroup/apply") {
        const ChatGroup* group = state.group(groupId);
        // Searching for an unknown id is a success with an empty object, which the caller hears as
        // no group and no error. For info, join and apply the same id is an error.
        if (!group)
            return path == "publicGroup/search" ? Json::object() : refuse(ChatError::BadRequest, "群组不存在");
        if (path == "publicGroup/join") {
            // Joining and applying exclude each other: a join needs style 3, an application style
            // 2. Search and info accept any style.
            if (group->groupStyle != 3)
                return refuse(ChatError::AuthenticationFailure, "该群不能直接加入");
            // As the relay lets anyone in: not those the owner banned, and only while a place is free.
            if (std::find(group->bans.begin(), group->bans.end(), user) != group->bans.end()) {
                *error = ChatError{ChatError::AuthenticationFailure, user + " 在群组黑名单中"};
                return Json();
            }
            // A user who has already joined skips the limit, so joining again succeeds in a full
            // group. For a newcomer 9 of 10 passes, as 10 > 10 is false, and 10 of 10 is refused,
            // as 11 > 10.
            if (!state.joinedGroups.count(groupId) && group->occupantsCount + 1 > group->maxUsersCount)
                return refuse(ChatError::AuthenticationFailure, "群组人数超过上限");
            // A set, so a repeated join adds nothing. Later "groups/mine" and "group/" calls see
            // the group through this id.
            state.joinedGroups.insert(groupId);
        } else if (path == "publicGroup/apply" && group->groupStyle != 2) {
            return refuse(ChatError::AuthenticationFailure, "该群不接受申请");
        }
        return {{"group", roomGroupJson(*group)}};
    }
    if (path == "chatrooms") {
        std::vector<ChatChatroom> list;
        for (const auto& room : state.chatrooms)
            list.push_back(room.chatroom);
        // The element type is spelled out because a lambda cannot be used to deduce it; with the
        // type fixed, the lambda converts to the function pointer roomPage takes.
        return roomPage<ChatChatroom>(list, fields, "chatrooms", [](const ChatChatroom& chatroom) { return roomChatroomJson(chatroom, chatroom.occupantsCount); });
    }
    // Everything below works on one room. The room is looked up before the path is judged, so an
    // unknown path with an unknown room reports the missing room, not the unknown call.
    Rooms::Room* room = state.room(chatroomId);
    if (!room)
        return refuse(ChatError::BadRequest, "聊天室不存在");
    auto& occupants = room->occupants;
    const bool inside = std::find(occupants.begin(), occupants.end(), user) != occupants.end();
    // Open to users outside the room as well; being inside matters only to the join.
    if (path == "chatroom/occupants") {
        Json page = roomPage<std::string>(occupants, fields, "occupants", [](const std::string& name) { return Json(name); });
        return page;
    }
    // Joining twice sets an error but still falls through to the return below, so the caller gets
    // both the error and the room. The user is not listed a second time.
    if (path == "chatroom/join") {
        if (inside)
            *error = ChatError{ChatError::ChatroomAlreadyJoined, "already in the chat room"};
        else
            occupants.push_back(user);
    } else if (path == "chatroom/leave") {
        // Leaving a room the user is not in removes nothing and is no error.
        std::erase(occupants, user);
    } else if (path != "chatroom/info") {
        return refuse(ChatError::BadRequest, "unknown call");
    }
    // Built after the change, so the count already includes a user who has just joined and leaves
    // out one who has just left.
    return {{"chatroom", roomChatroomJson(room->chatroom, static_cast<int>(occupants.size()))}};
}

void ChatClient::asyncRoomCall(const std::string& path, Json fields,
                               std::function<void(const Json& answer, const std::optional<ChatError>& error)> done)
{
    // Recorded before the work is queued, so a test sees the call at once, in the order asked,
    // even while its reply is held.
    noteRoomCall(path, fields);
    // Compared again on the main loop. If the generation has moved on by then, the answer belongs
    // to an earlier state of the client and the completion is not called.
    const unsigned generation = generation_;
    // Counts as a request on its way until its answer has been heard, as a screen's own requests
    // do, so that waiting for the app to be idle waits for it too.
    auto hold = URLConnection::holdIdle();
    workQueue().async([this, path, fields = std::move(fields), done = std::move(done), generation, hold] {
        std::optional<ChatError> error;
        Json answer = roomCall(path, fields, &error);
        auto reply = [this, answer = std::move(answer), error, done, generation, hold] {
            // The hold is captured here too, although the body does not use it: that keeps the
            // request counted until the completion has run.
            RunLoop::main().post([this, answer, error, done, generation, hold] {
                if (generation == generation_ && done)
                    done(answer, error);
            });
        };
        // Locked only after roomCall has returned, since the simulated call takes the same mutex.
        // Testing the flag and storing the reply under one lock means a release cannot slip in
        // between and leave a reply stranded.
        Rooms& state = rooms();
        std::lock_guard lock(state.mutex);
        if (state.holding)
            state.held.push_back(std::move(reply));
        else
            reply();
    });
}

void ChatClient::asyncFetchPublicGroupsFromServerWithCursorPageSize(const std::string& cursor, int pageSize,
                                                                    PublicGroupsCompletion completion)
{
    // The page size goes as text, as the form needs it, and roomPage reads it back as a number.
    asyncRoomCall("publicGroups", {{"cursor", cursor}, {"pageSize", std::to_string(pageSize)}},
                  [completion](const Json& answer, const std::optional<ChatError>& error) {
                      std::vector<ChatGroup> groups;
                      if (!error) {
                          for (const Json& entry : valueForKey(answer, "groups"))
                              groups.push_back(roomGroupFrom(entry));
                      }
                      // On an error the completion gets no groups and an empty cursor, which looks
                      // like the last page, so a caller must check the error before deciding that
                      // nothing is left.
                      if (completion)
                          completion(groups, error ? std::string() : stringValue(valueForKey(answer, "cursor")), error);
                  });
}

void ChatClient::asyncSearchPublicGroupWithGroupId(const std::string& groupId, GroupCompletion completion)
{
    asyncRoomCall("publicGroup/search", {{"groupId", groupId}}, [completion](const Json& answer, const std::optional<ChatError>& error) {
        const Json& group = valueForKey(answer, "group");
        // No group together with no error means the search found nothing; it is not a failed
        // request.
        if (completion)
            completion(!error && group.is_object() ? std::optional<ChatGroup>(roomGroupFrom(group)) : std::nullopt, error);
    });
}

void ChatClient::asyncFetchPublicGroupInfo(const std::string& groupId, GroupCompletion completion)
{
    asyncRoomCall("publicGroup/info", {{"groupId", groupId}}, [completion](const Json& answer, const std::optional<ChatError>& error) {
        const Json& group = valueForKey(answer, "group");
        if (completion)
            completion(!error && group.is_object() ? std::optional<ChatGroup>(roomGroupFrom(group)) : std::nullopt, error);
    });
}

void ChatClient::asyncJoinPublicGroup(const std::string& groupId, GroupCompletion completion)
{
    // Runs on the main loop once the answer is in. The local group list and the delegates are
    // brought up to date before the completion, so a completion that reads the list finds the new
    // group there.
    asyncRoomCall("publicGroup/join", {{"groupId", groupId}}, [this, completion](const Json& answer, const std::optional<ChatError>& error) {
        std::optional<ChatGroup> group;
        if (!error && valueForKey(answer, "group").is_object()) {
            group = roomGroupFrom(valueForKey(answer, "group"));
            // The user's groups hold it now, once.
            std::erase_if(groupList_, [&](const ChatGroup& held) { return held.groupId == group->groupId; });
            // A group held before moves to the end with its fresh data. With A, B, C held, joining
            // A again gives B, C, A.
            groupList_.push_back(*group);
            // Delegates get the ids of the whole list, not just the new one.
            std::vector<std::string> ids;
            for (const auto& held : groupList_)
                ids.push_back(held.groupId);
            notifyDelegates([ids](ChatManagerDelegate& delegate) { delegate.didUpdateGroupList(ids, std::nullopt); });
        }
        if (completion)
            completion(group, error);
    });
}

void ChatClient::asyncApplyJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& message,
                                           GroupCompletion completion)
{
    // An application only asks: unlike a join, it leaves the user's group list alone and tells no
    // delegate.
    asyncRoomCall("publicGroup/apply", {{"groupId", groupId}, {"groupName", groupName}, {"message", message}},
                  [completion](const Json& answer, const std::optional<ChatError>& error) {
                      const Json& group = valueForKey(answer, "group");
                      if (completion)
                          completion(!error && group.is_object() ? std::optional<ChatGroup>(roomGroupFrom(group)) : std::nullopt, error);
                  });
}

void ChatClient::asyncFetchChatroomsFromServerWithCursorPageSize(const std::string& cursor, int pageSize, ChatroomsCompletion completion)
{
    asyncRoomCall("chatrooms", {{"cursor", cursor}, {"pageSize", std::to_string(pageSize)}},
                  [completion](const Json& answer, const std::optional<ChatError>& error) {
                      std::vector<ChatChatroom> chatrooms;
                      if (!error) {
                          for (const Json& entry : valueForKey(answer, "chatrooms"))
                              chatrooms.push_back(roomChatroomFrom(entry));
                      }
                      // The same rule as for public groups: an error comes with an empty list and
                      // an empty cursor.
                      if (completion)
                          completion(chatrooms, error ? std::string() : stringValue(valueForKey(answer, "cursor")), error);
                  });
}

// Waits for the answer on the calling thread, so with a relay it lasts as long as the network
// call. The error pointer may be null; otherwise it is overwritten, and cleared on success.
std::optional<ChatChatroom> ChatClient::fetchChatroomInfo(const std::string& chatroomId, std::optional<ChatError>* error)
{
    std::optional<ChatError> failure;
    const Json fields = {{"chatroomId", chatroomId}};
    noteRoomCall("chatroom/info", fields);
    const Json answer = roomCall("chatroom/info", fields, &failure);
    if (error)
        *error = failure;
    // An answer without a room object also gives no value, so an empty result can come without an
    // error.
    if (failure || !valueForKey(answer, "chatroom").is_object())
        return std::nullopt;
    return roomChatroomFrom(valueForKey(answer, "chatroom"));
}

std::vector<std::string> ChatClient::fetchOccupantsOfChatroom(const std::string& chatroomId, const std::string& cursor, int pageSize,
                                                              std::string* nextCursor, std::optional<ChatError>* error)
{
    std::optional<ChatError> failure;
    const Json fields = {{"chatroomId", chatroomId}, {"cursor", cursor}, {"pageSize", std::to_string(pageSize)}};
    noteRoomCall("chatroom/occupants", fields);
    const Json answer = roomCall("chatroom/occupants", fields, &failure);
    if (error)
        *error = failure;
    // Cleared on failure, so a cursor left from the previous page is not mistaken for a new one.
    if (nextCursor)
        *nextCursor = failure ? std::string() : stringValue(valueForKey(answer, "cursor"));
    std::vector<std::string> occupants;
    if (!failure) {
        for (const Json& name : valueForKey(answer, "occupants")) {
            // Empty names are left out, so a page can hold fewer names than asked for while the
            // cursor still points further on.
            if (const std::string text = stringValue(name); !text.empty())
                occupants.push_back(text);
        }
    }
    return occupants;
}

void ChatClient::asyncJoinChatroom(const std::string& chatroomId, ChatroomCompletion completion)
{
    asyncRoomCall("chatroom/join", {{"chatroomId", chatroomId}}, [chatroomId, completion](const Json& answer, const std::optional<ChatError>& error) {
        const Json& chatroom = valueForKey(answer, "chatroom");
        // The completion gets a room in either case: the one in the answer, even beside an
        // "already joined" error, or else one made from the id alone. The error, not the room,
        // tells whether the join worked.
        if (completion)
            completion(chatroom.is_object() ? roomChatroomFrom(chatroom) : ChatChatroom::chatroomWithId(chatroomId), error);
    });
}

void ChatClient::asyncLeaveChatroom(const std::string& chatroomId, ChatroomCompletion completion)
{
    asyncRoomCall("chatroom/leave", {{"chatroomId", chatroomId}}, [chatroomId, completion](const Json& answer, const std::optional<ChatError>& error) {
        const Json& chatroom = valueForKey(answer, "chatroom");
        // As with a join, a failed call still hands back a room with the id asked for, so a screen
        // can tell which room the error belongs to.
        if (completion)
            completion(chatroom.is_object() ? roomChatroomFrom(chatroom) : ChatChatroom::chatroomWithId(chatroomId), error);
    });
}

void ChatClient::roomEvent(const Json& entry)
{
    const std::string event = stringValue(valueForKey(entry, "event"));
    // Events whose name starts with "group" go to the group code whole, before anything is read as
    // a chat room. Other names not matched below are ignored.
    if (event.rfind("group", 0) == 0) {
        groupEvent(entry);
        return;
    }
    const ChatChatroom chatroom = roomChatroomFrom(valueForKey(entry, "chatroom"));
    const std::string who = stringValue(valueForKey(entry, "from"));
    // An application names a group, not a chat room, so it takes its values from the entry and
    // leaves the parsed room unused.
    if (event == "apply") {
        notifyDelegates([groupId = stringValue(valueForKey(entry, "groupId")), name = stringValue(valueForKey(entry, "groupName")), who,
                         message = stringValue(valueForKey(entry, "message"))](ChatManagerDelegate& delegate) {
            delegate.didReceiveApplyToJoinPublicGroup(groupId, name, who, message);
        });
    } else if (event == "occupantJoined") {
        notifyDelegates([chatroom, who](ChatManagerDelegate& delegate) { delegate.chatroomOccupantDidJoin(chatroom, who); });
    } else if (event == "occupantLeft") {
        notifyDelegates([chatroom, who](ChatManagerDelegate& delegate) { delegate.chatroomOccupantDidLeave(chatroom, who); });
    } else if (event == "removed") {
        notifyDelegates([chatroom, reason = intValue(valueForKey(entry, "reason"))](ChatManagerDelegate& delegate) {
            delegate.beingRemovedFromChatroom(chatroom, reason);
        });
    }
}

// ---- the simulated service's side

void ChatClientControl::setPublicGroups(std::vector<ChatGroup> groups)
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    // Replaces the whole list. Earlier joins stay recorded by id and count again if a group with
    // that id returns.
    state.publicGroups = std::move(groups);
}

void ChatClientControl::addChatroom(ChatChatroom chatroom, std::vector<std::string> occupants)
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    // The count comes from the list, whatever the caller had set, and must be read before the list
    // is moved away on the next line.
    chatroom.occupantsCount = static_cast<int>(occupants.size());
    state.chatrooms.push_back({std::move(chatroom), std::move(occupants)});
}

void ChatClientControl::failNextRoomCall(const std::string& path, int code, std::string description)
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    // Added behind failures already waiting for this path; other paths are unaffected.
    state.failures[path].push_back(ChatError{code, std::move(description)});
}

std::vector<std::string> ChatClientControl::roomCalls() const
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    return state.calls;
}

void ChatClientControl::holdRoomReplies()
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    // Requests still run and change the simulated rooms; only their answers wait. Replies already
    // posted to the main loop are not called back.
    state.holding = true;
}

void ChatClientControl::releaseRoomReplies()
{
    std::vector<std::function<void()>> held;
    {
        auto& state = client_.rooms();
        std::lock_guard lock(state.mutex);
        state.holding = false;
        // Taken out under the lock and run after it, oldest first, so posting to the main loop
        // happens without the mutex. Replies that finish later are posted directly, as holding is
        // already off.
        held.swap(state.held);
    }
    for (auto& reply : held)
        reply();
}

size_t ChatClientControl::heldRoomReplies() const
{
    auto& state = client_.rooms();
    std::lock_guard lock(state.mutex);
    return state.held.size();
}

// Lets a test deliver answers out of order. With A, B and C held, this posts C, and a later
// releaseRoomReplies posts A and then B. Holding stays on, so new replies still wait; with none
// held it does nothing.
void ChatClientControl::releaseLastRoomReply()
{
    std::function<void()> last;
    {
        auto& state = client_.rooms();
        std::lock_guard lock(state.mutex);
        if (state.held.empty())
            return;
        last = std::move(state.held.back());
        state.held.pop_back();
    }
    last();
}

void ChatClientControl::removeFromChatroom(const std::string& chatroomId, int reason)
{
    // Stands in when the id is unknown, so the delegates hear of the removal even for a room the
    // simulated service does not have.
    ChatChatroom chatroom = ChatChatroom::chatroomWithId(chatroomId);
    {
        auto& state = client_.rooms();
        std::lock_guard lock(state.mutex);
        if (auto* room = state.room(chatroomId)) {
            const Json user = client_.loginInfo();
            std::erase(room->occupants, stringValue(valueForKey(user, "username")));
            chatroom = room->chatroom;
        }
    }
    // Outside the lock, so a delegate that answers by asking for rooms does not block on the
    // mutex.
    client_.notifyDelegates([chatroom, reason](ChatManagerDelegate& delegate) { delegate.beingRemovedFromChatroom(chatroom, reason); });
}

void ChatClientControl::chatroomOccupantComes(const std::string& chatroomId, const std::string& username)
{
    // Only announces the arrival: the room's occupant list stays as it is, and the room handed
    // over is made from the id rather than looked up.
    const ChatChatroom chatroom = ChatChatroom::chatroomWithId(chatroomId);
    client_.notifyDelegates([chatroom, username](ChatManagerDelegate& delegate) { delegate.chatroomOccupantDidJoin(chatroom, username); });
}

void ChatClientControl::chatroomOccupantGoes(const std::string& chatroomId, const std::string& username)
{
    // The counterpart of an arrival, again without touching the occupant list, so a later
    // occupants call still returns the name if it was there.
    const ChatChatroom chatroom = ChatChatroom::chatroomWithId(chatroomId);
    client_.notifyDelegates([chatroom, username](ChatManagerDelegate& delegate) { delegate.chatroomOccupantDidLeave(chatroom, username); });
}

} // namespace platform
