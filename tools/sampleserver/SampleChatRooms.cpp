/*
 * Serves public groups and chat rooms to chat users from a SQL store, and tells the users
 * concerned through the relay's queue. install opens the store, seeds it and then registers the
 * routes; each route runs through forCaller, which finds the user behind the request and holds
 * mutex_ while the route works. The lookups group, chatroom and occupants, and tellOccupants with
 * them, take no lock and count on their caller holding it. A route that changes membership writes
 * first and reads the row again, so that answers and notices carry the new count.
 */
#include "tools/sampleserver/SampleChatRooms.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PersistentStore.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatGroups.h"
#include "tools/sampleserver/SampleServer.h"

#include <algorithm>

namespace sampleserver {

namespace {

constexpr int kRoomFine = 0;
constexpr int kRoomRefused = 1005;
constexpr int kRoomBadRequest = 1007;
constexpr int kRoomAlreadyJoined = 1041;

using platform::Json;

// Takes its own copy to add the code to; fields must be an object, if an empty one, for the key to
// be set.
SampleReply roomAnswer(Json fields)
{
    fields["code"] = kRoomFine;
    return SampleReply::json(fields);
}

SampleReply roomRefusal(int code, const std::string& why) { return SampleReply::json({{"code", code}, {"message", why}}); }

// The page after the request's cursor (an index; empty: the first) of its pageSize (-1: all);
// its cursor is empty on the last.
Json roomsPage(const Json& all, const SampleRequest& request, const char* listKey)
{
    const std::string cursor = request.value("cursor");
    // Request values are text, so they are wrapped as JSON for intValue to convert.
    const int pageSize = platform::intValue(Json(request.value("pageSize")));
    // The cursor is held between 0 and the list's size. The max must come before the cast, as a
    // negative number would turn into a huge size_t and land at the end instead of the start.
    const size_t from = std::min(all.size(), static_cast<size_t>(std::max(0, platform::intValue(Json(cursor)))));
    // With 5 items, cursor "2" and pageSize "2", from is 2 and to is 4, so items 2 and 3 go out
    // with cursor "4"; the next request gets item 4 and an empty cursor.
    const size_t to = pageSize < 0 ? all.size() : std::min(all.size(), from + static_cast<size_t>(pageSize));
    Json list = Json::array();
    for (size_t i = from; i < to; ++i)
        list.push_back(all[i]);
    return {{listKey, list}, {"cursor", to < all.size() ? std::to_string(to) : std::string()}};
}

// Runs on each opening, so IF NOT EXISTS lets a store from an earlier start keep its rows. The
// two-column primary keys allow a user once per group or room, which is what the INSERT OR IGNORE
// statements below lean on. The position columns keep the order of the seed data for listing.
constexpr std::string_view kRoomsSchema =
    "CREATE TABLE IF NOT EXISTS public_groups (id TEXT PRIMARY KEY, position INTEGER NOT NULL, subject TEXT NOT NULL, "
    "description TEXT NOT NULL, owner TEXT NOT NULL, style INTEGER NOT NULL, max_users INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS group_members (group_id TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (group_id, user));"
    "CREATE TABLE IF NOT EXISTS group_bans (group_id TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (group_id, user));"
    "CREATE TABLE IF NOT EXISTS chatrooms (id TEXT PRIMARY KEY, position INTEGER NOT NULL, subject TEXT NOT NULL, "
    "description TEXT NOT NULL, max_occupants INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS occupants (chatroom_id TEXT NOT NULL, user TEXT NOT NULL, PRIMARY KEY (chatroom_id, user))";

} // namespace

// Falls back to a store in memory when the folder is empty, can't be created or its database
// doesn't open; the routes work the same, but what users join is then gone when the process ends.
std::shared_ptr<SampleChatRooms> SampleChatRooms::install(SampleServer& server, const std::shared_ptr<SampleChat>& relay,
                                                          const std::string& folder)
{
    platform::PersistentStoreError error;
    std::shared_ptr<platform::PersistentStore> store;
    if (!folder.empty() && platform::FileManager::createDirectory(folder))
        store = platform::PersistentStore::openSQLite(folder + "/chat-rooms.sqlite", error, kRoomsSchema);
    if (!store) {
        platform::log("chat relay: no usable rooms store in '" + folder + "', keeping them in memory (" + error.localizedDescription() + ")");
        store = platform::PersistentStore::openInMemory(kRoomsSchema);
    }
    auto rooms = std::make_shared<SampleChatRooms>(relay, store);
    // Seeding comes before the routes are set, so that no request meets tables still empty.
    rooms->seed(server.dataFile("chat/rooms.json"));
    // Binds a path to a member function. Each handler holds a shared pointer to rooms, which keeps
    // the object alive as long as the server keeps the route, even if the caller drops the
    // returned one.
    auto route = [&server, rooms](const std::string& path, SampleReply (SampleChatRooms::*handler)(const SampleRequest&)) {
        server.setRoute("POST", path, [rooms, handler](const SampleRequest& request) { return ((*rooms).*handler)(request); });
    };
    route("/chat/publicGroups", &SampleChatRooms::publicGroups);
    route("/chat/publicGroup/search", &SampleChatRooms::searchPublicGroup);
    route("/chat/publicGroup/info", &SampleChatRooms::publicGroupInfo);
    route("/chat/publicGroup/join", &SampleChatRooms::joinPublicGroup);
    route("/chat/publicGroup/apply", &SampleChatRooms::applyPublicGroup);
    route("/chat/chatrooms", &SampleChatRooms::chatrooms);
    route("/chat/chatroom/info", &SampleChatRooms::chatroomInfo);
    route("/chat/chatroom/occupants", &SampleChatRooms::chatroomOccupants);
    route("/chat/chatroom/join", &SampleChatRooms::joinChatroom);
    route("/chat/chatroom/leave", &SampleChatRooms::leaveChatroom);
    return rooms;
}

// The relay is held weakly, so this object doesn't keep it alive; whoever uses relay_ must lock it
// and cope with null.
SampleChatRooms::SampleChatRooms(std::weak_ptr<SampleChat> relay, std::shared_ptr<platform::PersistentStore> store)
    : relay_(std::move(relay)), store_(std::move(store))
{
}

// Fills the store from the data file in one transaction, with the groups and their members first,
// then the chat rooms and their occupants.
void SampleChatRooms::seed(const Json& data)
{
    std::lock_guard lock(mutex_);
    // Once: what users joined since stays as it is on the next start.
    store_->transaction([&] {
        // A single group row marks the whole store as seeded, chat rooms included: rooms added to
        // the data file later don't reach a store that already has groups. A failed query also
        // skips the seeding.
        const auto seeded = store_->query("SELECT 1 FROM public_groups LIMIT 1");
        if (!seeded || !seeded->empty())
            return true;
        int position = 0;
        for (const Json& group : platform::valueForKey(data, "publicGroups")) {
            const std::string id = platform::stringValue(platform::valueForKey(group, "groupId"));
            // Of two groups with the same id the first one's row stays, while the members of both
            // are gathered under that id. The ignored one still uses up a position, which leaves a
            // gap but not a wrong order.
            store_->execute("INSERT OR IGNORE INTO public_groups VALUES (?, ?, ?, ?, ?, ?, ?)",
                            Json::array({id, position++, platform::stringValue(platform::valueForKey(group, "groupSubject")),
                                         platform::stringValue(platform::valueForKey(group, "groupDescription")),
                                         platform::stringValue(platform::valueForKey(group, "owner")),
                                         platform::intValue(platform::valueForKey(group, "style")),
                                         platform::intValue(platform::valueForKey(group, "maxUsersCount"))}));
            for (const Json& member : platform::valueForKey(group, "members"))
                store_->execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({id, platform::stringValue(member)}));
        }
        // Chat rooms are sorted on their own, so their positions start from 0 again.
        position = 0;
        for (const Json& room : platform::valueForKey(data, "chatrooms")) {
            const std::string id = platform::stringValue(platform::valueForKey(room, "chatroomId"));
            store_->execute("INSERT OR IGNORE INTO chatrooms VALUES (?, ?, ?, ?, ?)",
                            Json::array({id, position++, platform::stringValue(platform::valueForKey(room, "chatroomSubject")),
                                         platform::stringValue(platform::valueForKey(room, "chatroomDescription")),
                                         platform::intValue(platform::valueForKey(room, "maxOccupantsCount"))}));
            for (const Json& occupant : platform::valueForKey(room, "occupants"))
                store_->execute("INSERT OR IGNORE INTO occupants VALUES (?, ?)", Json::array({id, platform::stringValue(occupant)}));
        }
        return true;
    });
}

// The one way in for the routes: without a valid session the route never runs. The caller is
// looked up before mutex_ is taken; the lock then lasts for the whole route, so its checks, its
// write and the reading after it see no other route's changes in between.
SampleReply SampleChatRooms::forCaller(const SampleRequest& request, const std::function<SampleReply(const std::string& user)>& route)
{
    const auto user = SampleChat::callerOf(relay_, request);
    if (!user)
        return roomRefusal(kRoomRefused, "会话无效");
    std::lock_guard lock(mutex_);
    return route(*user);
}

namespace {

// Ends at the table's name because the callers append their own WHERE and ORDER BY. The subquery
// counts the members afresh on each read, so no stored count has to be kept in step with
// group_members.
const char* kGroupColumns = "SELECT id, subject, description, owner, style, max_users, "
                            "(SELECT COUNT(*) FROM group_members WHERE group_id = public_groups.id) AS members FROM public_groups";

// Expects a row made by kGroupColumns. "isPublic" can be fixed because both queries that use it
// admit only styles 2 and 3. The count is of group_members rows, so an owner is included only if
// listed there as a member.
Json groupOfRow(const Json& row)
{
    return {{"groupId", platform::stringValue(platform::valueForKey(row, "id"))},
            {"groupSubject", platform::stringValue(platform::valueForKey(row, "subject"))},
            {"groupDescription", platform::stringValue(platform::valueForKey(row, "description"))},
            {"owner", platform::stringValue(platform::valueForKey(row, "owner"))},
            {"isPublic", true},
            {"style", platform::intValue(platform::valueForKey(row, "style"))},
            {"occupantsCount", platform::intValue(platform::valueForKey(row, "members"))},
            {"maxUsersCount", platform::intValue(platform::valueForKey(row, "max_users"))}};
}

// Shaped like kGroupColumns, with the count under the name "inside" that chatroomOfRow reads.
const char* kChatroomColumns = "SELECT id, subject, description, max_occupants, "
                               "(SELECT COUNT(*) FROM occupants WHERE chatroom_id = chatrooms.id) AS inside FROM chatrooms";

Json chatroomOfRow(const Json& row)
{
    return {{"chatroomId", platform::stringValue(platform::valueForKey(row, "id"))},
            {"chatroomSubject", platform::stringValue(platform::valueForKey(row, "subject"))},
            {"chatroomDescription", platform::stringValue(platform::valueForKey(row, "description"))},
            {"maxOccupantsCount", platform::intValue(platform::valueForKey(row, "max_occupants"))},
            {"occupantsCount", platform::intValue(platform::valueForKey(row, "inside"))}};
}

// The page the request asks for of the rows the query lists, each made by ofRow.
Json pageOfRows(platform::PersistentStore& store, const std::string& query, Json (*ofRow)(const Json&), const SampleRequest& request,
                const char* listKey)
{
    Json all = Json::array();
    // A failed query leaves the list empty, and the client then gets an ordinary empty page.
    if (const auto rows = store.query(query)) {
        for (const Json& row : *rows)
            all.push_back(ofRow(row));
    }
    return roomsPage(all, request, listKey);
}

} // namespace

// A group of another style counts as absent here, so searching, info, joining and applying treat
// it just like an unknown id. Style 3 may be joined directly, style 2 only applied for.
std::optional<Json> SampleChatRooms::group(const std::string& groupId)
{
    const auto rows = store_->query(std::string(kGroupColumns) + " WHERE id = ? AND style IN (2, 3)", Json::array({groupId}));
    if (!rows || rows->empty())
        return std::nullopt;
    return groupOfRow((*rows)[0]);
}

// Empty both for an unknown id and for a failed query. The count is that of the moment, so a
// caller that changes occupants must call it again.
std::optional<Json> SampleChatRooms::chatroom(const std::string& chatroomId)
{
    const auto rows = store_->query(std::string(kChatroomColumns) + " WHERE id = ?", Json::array({chatroomId}));
    if (!rows || rows->empty())
        return std::nullopt;
    return chatroomOfRow((*rows)[0]);
}

// The table has no column for time, but SQLite gives new rows a growing rowid, so this is the
// order of entering. An unknown room gives an empty list, just as an empty room does.
std::vector<std::string> SampleChatRooms::occupants(const std::string& chatroomId)
{
    std::vector<std::string> names;
    if (const auto rows = store_->query("SELECT user FROM occupants WHERE chatroom_id = ? ORDER BY rowid", Json::array({chatroomId}))) {
        for (const Json& row : *rows)
            names.push_back(platform::stringValue(platform::valueForKey(row, "user")));
    }
    return names;
}

// Reads the occupants at the time of the call, so call it after the change: someone who just
// joined is in the list and has to be named in except, someone who just left is no longer there.
// queueEntry runs with mutex_ held.
void SampleChatRooms::tellOccupants(const std::string& chatroomId, const std::string& except, const Json& entry)
{
    auto relay = relay_.lock();
    if (!relay)
        return;
    for (const auto& occupant : occupants(chatroomId)) {
        if (occupant != except)
            relay->queueEntry(occupant, entry);
    }
}

SampleReply SampleChatRooms::publicGroups(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        // The cursor is an index into the whole list, which is read anew for each page, so the
        // pages fit together only if the order is the same each time; hence the sorting by
        // position.
        return roomAnswer(
            pageOfRows(*store_, std::string(kGroupColumns) + " WHERE style IN (2, 3) ORDER BY position", groupOfRow, request, "groups"));
    });
}

SampleReply SampleChatRooms::searchPublicGroup(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        // No such group is no failure: the answer holds none.
        if (auto found = group(request.value("groupId")))
            return roomAnswer({{"group", *found}});
        return roomAnswer(Json::object());
    });
}

// Unlike the search, an unknown group is a refusal here.
SampleReply SampleChatRooms::publicGroupInfo(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        if (auto found = group(request.value("groupId")))
            return roomAnswer({{"group", *found}});
        return roomRefusal(kRoomBadRequest, "群组不存在");
    });
}

// Only style 3 is joined at once; style 2 is sent away to apply. The lock held from reading the
// group to the insert keeps another request on this route from taking the last place between the
// check and the write.
SampleReply SampleChatRooms::joinPublicGroup(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string& user) {
        const std::string groupId = request.value("groupId");
        const auto found = group(groupId);
        if (!found)
            return roomRefusal(kRoomBadRequest, "群组不存在");
        if (platform::intValue(platform::valueForKey(*found, "style")) != 3)
            return roomRefusal(kRoomRefused, "该群需要群主同意才能加入");
        // Open to join is open as the group lets anyone in: not to those the owner banned, and
        // only while a place is free.
        const auto relay = relay_.lock();
        if (!relay || !relay->groups())
            return roomRefusal(kRoomRefused, "群组不可用");
        if (auto refusal = relay->groups()->refusalToJoin(groupId, *found, {user}))
            return *refusal;
        // OR IGNORE leaves an existing membership as it is, so a member joining again isn't
        // counted twice.
        store_->execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({groupId, user}));
        // Read again because found still has the count from before: a group of 4 is answered with
        // 5.
        return roomAnswer({{"group", *group(groupId)}});
    });
}

// Stores nothing: the application exists only as an entry queued for the group's owner, and the
// answer shows the group unchanged, without the applicant among its members.
SampleReply SampleChatRooms::applyPublicGroup(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string& user) {
        const std::string groupId = request.value("groupId");
        const auto found = group(groupId);
        if (!found)
            return roomRefusal(kRoomBadRequest, "群组不存在");
        if (platform::intValue(platform::valueForKey(*found, "style")) != 2)
            return roomRefusal(kRoomRefused, "该群不接受申请");
        if (auto relay = relay_.lock()) {
            relay->queueEntry(platform::stringValue(platform::valueForKey(*found, "owner")),
                              {{"kind", "room"}, {"event", "apply"}, {"groupId", groupId}, {"groupName", request.value("groupName")},
                               {"from", user}, {"message", request.value("message")}});
        }
        return roomAnswer({{"group", *found}});
    });
}

SampleReply SampleChatRooms::chatrooms(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        return roomAnswer(pageOfRows(*store_, std::string(kChatroomColumns) + " ORDER BY position", chatroomOfRow, request, "chatrooms"));
    });
}

SampleReply SampleChatRooms::chatroomInfo(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        if (auto found = chatroom(request.value("chatroomId")))
            return roomAnswer({{"chatroom", *found}});
        return roomRefusal(kRoomBadRequest, "聊天室不存在");
    });
}

SampleReply SampleChatRooms::chatroomOccupants(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string&) {
        const std::string id = request.value("chatroomId");
        // Checked first because occupants() alone couldn't tell an unknown room from an empty one.
        if (!chatroom(id))
            return roomRefusal(kRoomBadRequest, "聊天室不存在");
        Json all = Json::array();
        for (const auto& name : occupants(id))
            all.push_back(name);
        return roomAnswer(roomsPage(all, request, "occupants"));
    });
}

SampleReply SampleChatRooms::joinChatroom(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string& user) {
        const std::string id = request.value("chatroomId");
        const auto found = chatroom(id);
        if (!found)
            return roomRefusal(kRoomBadRequest, "聊天室不存在");
        const auto inside = occupants(id);
        // Joining twice gets its own code, but the room comes along, so the client can go on as if
        // it had joined. No notice goes out, as nothing changed.
        if (std::find(inside.begin(), inside.end(), user) != inside.end())
            return SampleReply::json({{"code", kRoomAlreadyJoined}, {"message", "已在聊天室中"}, {"chatroom", *found}});
        store_->execute("INSERT OR IGNORE INTO occupants VALUES (?, ?)", Json::array({id, user}));
        // Taken after the insert, so the joiner and the others are given the same room with the
        // joiner counted.
        const Json joined = *chatroom(id);
        // The joiner is in the list by now and is left out, since the answer already tells them.
        tellOccupants(id, user, {{"kind", "room"}, {"event", "occupantJoined"}, {"chatroom", joined}, {"from", user}});
        return roomAnswer({{"chatroom", joined}});
    });
}

// The mirror of joinChatroom: the row goes first, then the remaining occupants hear of it with the
// lowered count, and the leaver gets the same room as the answer.
SampleReply SampleChatRooms::leaveChatroom(const SampleRequest& request)
{
    return forCaller(request, [&](const std::string& user) {
        const std::string id = request.value("chatroomId");
        if (!chatroom(id))
            return roomRefusal(kRoomBadRequest, "聊天室不存在");
        store_->execute("DELETE FROM occupants WHERE chatroom_id = ? AND user = ?", Json::array({id, user}));
        const Json left = *chatroom(id);
        tellOccupants(id, user, {{"kind", "room"}, {"event", "occupantLeft"}, {"chatroom", left}, {"from", user}});
        return roomAnswer({{"chatroom", left}});
    });
}

// For use by other code rather than a route: it has no session to check and takes mutex_ itself,
// where the routes get it from forCaller. An unknown room is passed over silently. Only the
// removed user is told, not those who stay, and reason is handed on unchanged.
void SampleChatRooms::removeFromChatroom(const std::string& chatroomId, const std::string& user, int reason)
{
    std::lock_guard lock(mutex_);
    const auto found = chatroom(chatroomId);
    if (!found)
        return;
    store_->execute("DELETE FROM occupants WHERE chatroom_id = ? AND user = ?", Json::array({chatroomId, user}));
    // The room is read again after the delete, so the count in the notice no longer includes the
    // removed user.
    if (auto relay = relay_.lock())
        relay->queueEntry(user, {{"kind", "room"}, {"event", "removed"}, {"chatroom", *chatroom(chatroomId)}, {"reason", reason}});
}

} // namespace sampleserver
