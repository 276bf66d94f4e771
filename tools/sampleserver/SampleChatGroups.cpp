/*
 * Serves the private-group routes on the tables of the chat rooms' store, guarded by the rooms'
 * mutex. Most routes go through withGroup, which locks, lets begin resolve the caller, the group
 * and the caller's standing in it, and then runs the route's own checks and writes. A route writes
 * first and notifies afterwards, so that the group records it sends, built by group() for one
 * viewer at a time, show the new state. Notices travel through the relay's queue to the users'
 * polls, while the caller learns the outcome from the answer.
 */
#include "tools/sampleserver/SampleChatGroups.h"

#include "platform/foundation/PersistentStore.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatRooms.h"
#include "tools/sampleserver/SampleServer.h"

#include <algorithm>
#include <random>
#include <set>

namespace sampleserver {

namespace {

constexpr int kGroupFine = 0;
constexpr int kGroupRefused = 1005;
constexpr int kGroupBadRequest = 1007;
// The service's own ceiling, whatever limit a client asks for.
constexpr int kLargestGroup = 2000;

using platform::Json;

// The fields must be a JSON object, since the code is added to them by key.
SampleReply groupAnswer(Json fields)
{
    fields["code"] = kGroupFine;
    return SampleReply::json(fields);
}

SampleReply groupRefusal(int code, const std::string& why) { return SampleReply::json({{"code", code}, {"message", why}}); }

// A list of user names sent as JSON text; anything else is none.
std::vector<std::string> namesOf(const std::string& text)
{
    std::vector<std::string> names;
    const auto parsed = platform::parseJson(text);
    if (!parsed || !parsed->is_array())
        return names;
    // Keeps the order of first appearance and drops empty names and repeats: ["a","b","a",""]
    // gives a, b. Callers can therefore take the size of the list as a head count.
    for (const Json& name : *parsed) {
        const std::string value = platform::stringValue(name);
        if (!value.empty() && std::find(names.begin(), names.end(), value) == names.end())
            names.push_back(value);
    }
    return names;
}

bool contains(const std::vector<std::string>& list, const std::string& name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}

// The remainder lies in 0 to 8999999999, so adding 1000000000 gives ten digits every time: a
// random value of 9000000005 leaves 5 and becomes g1000000005. The generator is shared by all
// calls and changes with each draw, hence the mutex.
std::string newGroupId()
{
    static std::mutex mutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::lock_guard lock(mutex);
    return "g" + std::to_string(random() % 9000000000ULL + 1000000000ULL);
}

} // namespace

// Seeds before the routes exist, so no request meets a half-filled store. Each route holds a
// shared pointer to the groups, which keeps them alive as long as the server keeps the route; the
// groups hold the relay only weakly, as the relay can itself own them.
std::shared_ptr<SampleChatGroups> SampleChatGroups::install(SampleServer& server, const std::shared_ptr<SampleChat>& relay,
                                                            const std::shared_ptr<SampleChatRooms>& rooms)
{
    auto groups = std::make_shared<SampleChatGroups>(relay, rooms);
    groups->seed(server.dataFile("chat/groups.json"));
    auto route = [&server, groups](const std::string& path, SampleReply (SampleChatGroups::*handler)(const SampleRequest&)) {
        server.setRoute("POST", path, [groups, handler](const SampleRequest& request) { return ((*groups).*handler)(request); });
    };
    route("/chat/groups/mine", &SampleChatGroups::mine);
    route("/chat/group/info", &SampleChatGroups::info);
    route("/chat/group/create", &SampleChatGroups::create);
    route("/chat/group/add", &SampleChatGroups::add);
    route("/chat/group/remove", &SampleChatGroups::remove);
    route("/chat/group/ban", &SampleChatGroups::ban);
    route("/chat/group/unban", &SampleChatGroups::unban);
    route("/chat/group/bans", &SampleChatGroups::bans);
    route("/chat/group/destroy", &SampleChatGroups::destroy);
    route("/chat/group/leave", &SampleChatGroups::leave);
    route("/chat/group/ignorePush", &SampleChatGroups::ignorePush);
    route("/chat/group/block", &SampleChatGroups::block);
    route("/chat/group/unblock", &SampleChatGroups::unblock);
    route("/chat/group/rename", &SampleChatGroups::rename);
    return groups;
}

SampleChatGroups::SampleChatGroups(std::weak_ptr<SampleChat> relay, std::shared_ptr<SampleChatRooms> rooms)
    : relay_(std::move(relay)), rooms_(std::move(rooms))
{
}

// Creates only the settings and seed tables. public_groups and group_members are written to here
// as well, so they have to exist before this runs.
void SampleChatGroups::seed(const Json& data)
{
    std::lock_guard lock(rooms_->mutex());
    auto& store = rooms_->store();
    store.execute("CREATE TABLE IF NOT EXISTS group_settings (group_id TEXT NOT NULL, user TEXT NOT NULL, push_ignored INTEGER NOT NULL, "
                  "blocked INTEGER NOT NULL, PRIMARY KEY (group_id, user))");
    store.execute("CREATE TABLE IF NOT EXISTS group_seeds (id TEXT PRIMARY KEY)");
    // Each sample group once: a group dissolved since stays gone on the next start.
    store.transaction([&] {
        for (const Json& entry : platform::valueForKey(data, "groups")) {
            const std::string id = platform::stringValue(platform::valueForKey(entry, "groupId"));
            const auto seeded = store.query("SELECT 1 FROM group_seeds WHERE id = ?", Json::array({id}));
            // An entry without an id, one already seeded, or one whose lookup failed is passed
            // over.
            if (id.empty() || !seeded || !seeded->empty())
                continue;
            store.execute("INSERT INTO group_seeds VALUES (?)", Json::array({id}));
            // The new group goes to the end of the order: an empty table gives -1 + 1 = 0, and a
            // highest position of 4 gives 5. If the id is already taken, the stored group keeps
            // its values.
            store.execute("INSERT OR IGNORE INTO public_groups VALUES (?, (SELECT COALESCE(MAX(position), -1) + 1 FROM public_groups), "
                          "?, ?, ?, ?, ?)",
                          Json::array({id, platform::stringValue(platform::valueForKey(entry, "groupSubject")),
                                       platform::stringValue(platform::valueForKey(entry, "groupDescription")),
                                       platform::stringValue(platform::valueForKey(entry, "owner")),
                                       platform::intValue(platform::valueForKey(entry, "style")),
                                       platform::intValue(platform::valueForKey(entry, "maxUsersCount"))}));
            for (const Json& member : platform::valueForKey(entry, "members"))
                store.execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({id, platform::stringValue(member)}));
        }
        return true;
    });
}

namespace {

// The one column of the rows the query gives, in their order.
std::vector<std::string> columnOf(platform::PersistentStore& store, const char* query, const Json& arguments, const char* column)
{
    std::vector<std::string> values;
    // A failed query gives an empty list, which callers cannot tell from a query without rows.
    if (const auto rows = store.query(query, arguments)) {
        for (const Json& row : *rows)
            values.push_back(platform::stringValue(platform::valueForKey(row, column)));
    }
    return values;
}

} // namespace

// A new row gets a rowid above the existing ones, so this is the order of joining; someone who
// leaves and comes back moves to the end.
std::vector<std::string> SampleChatGroups::members(const std::string& groupId)
{
    return columnOf(rooms_->store(), "SELECT user FROM group_members WHERE group_id = ? ORDER BY rowid", Json::array({groupId}), "user");
}

std::vector<std::string> SampleChatGroups::bansOf(const std::string& groupId)
{
    return columnOf(rooms_->store(), "SELECT user FROM group_bans WHERE group_id = ? ORDER BY rowid", Json::array({groupId}), "user");
}

// The order is that in which the user's settings rows were first made, not that in which push was
// turned off, because setSetting updates a row in place.
std::vector<std::string> SampleChatGroups::ignoredBy(const std::string& user)
{
    return columnOf(rooms_->store(), "SELECT group_id FROM group_settings WHERE user = ? AND push_ignored = 1 ORDER BY rowid",
                    Json::array({user}), "group_id");
}

// Builds the group as one viewer sees it: the bans, the push switch and the block mark depend on
// who looks, so a record made for one user should not be passed to another unchanged. Gives none
// when the group is not stored or the query fails. Callers hold the rooms' mutex.
std::optional<Json> SampleChatGroups::group(const std::string& groupId, const std::string& viewer, bool withMembers)
{
    auto& store = rooms_->store();
    const auto rows = store.query("SELECT id, subject, description, owner, style, max_users FROM public_groups WHERE id = ?", Json::array({groupId}));
    if (!rows || rows->empty())
        return std::nullopt;
    const Json& row = (*rows)[0];
    const int style = platform::intValue(platform::valueForKey(row, "style"));
    const std::string owner = platform::stringValue(platform::valueForKey(row, "owner"));
    const auto everyone = members(groupId);
    Json group = {{"groupId", groupId},
                  {"groupSubject", platform::stringValue(platform::valueForKey(row, "subject"))},
                  {"groupDescription", platform::stringValue(platform::valueForKey(row, "description"))},
                  {"owner", owner},
                  {"isPublic", style >= 2},
                  {"style", style},
                  {"occupantsCount", static_cast<int>(everyone.size())},
                  {"maxUsersCount", platform::intValue(platform::valueForKey(row, "max_users"))}};
    // The count above is filled in either way; only the list of names is left out.
    if (withMembers)
        group["occupants"] = everyone;
    // The bans are the owner's to see.
    if (viewer == owner)
        group["bans"] = bansOf(groupId);
    // A user who never changed a setting has no row, which reads as push on and not blocked.
    bool ignored = false;
    bool blocked = false;
    if (const auto settings = store.query("SELECT push_ignored, blocked FROM group_settings WHERE group_id = ? AND user = ?",
                                          Json::array({groupId, viewer}));
        settings && !settings->empty()) {
        ignored = platform::boolValue(platform::valueForKey((*settings)[0], "push_ignored"));
        blocked = platform::boolValue(platform::valueForKey((*settings)[0], "blocked"));
    }
    group["isPushNotificationEnabled"] = !ignored;
    group["isBlocked"] = blocked;
    return group;
}

// Fills the call and returns none, or returns the refusal. The checks go from session to group to
// membership, so a caller without a session does not learn whether a group exists. Being the owner
// is decided by the group's owner field and being a member by the member table, separately.
std::optional<SampleReply> SampleChatGroups::begin(const SampleRequest& request, Call& call, bool needsMember)
{
    const auto user = SampleChat::callerOf(relay_, request);
    if (!user)
        return groupRefusal(kGroupRefused, "会话无效");
    call.user = *user;
    call.groupId = request.value("groupId");
    auto found = group(call.groupId, call.user);
    if (!found)
        return groupRefusal(kGroupBadRequest, "群组不存在");
    call.group = *found;
    call.owner = platform::stringValue(platform::valueForKey(call.group, "owner")) == call.user;
    call.member = contains(members(call.groupId), call.user);
    if (needsMember && !call.member)
        return groupRefusal(kGroupRefused, "你不在该群组中");
    return std::nullopt;
}

// Holds the rooms' mutex from the first check to the end of the route, so what begin found is
// still true when the route writes. The route must therefore not take that mutex itself. Its
// notices call the relay with this mutex held, which fixes the order of the two locks: the rooms'
// first, then the relay's. call.group is the state before the route's changes; routes that write
// read the group again for their answer.
SampleReply SampleChatGroups::withGroup(const SampleRequest& request, bool needsMember, const std::function<SampleReply(Call& call)>& route)
{
    std::lock_guard lock(rooms_->mutex());
    Call call;
    if (auto refusal = begin(request, call, needsMember))
        return *refusal;
    return route(call);
}

// Each user gets a record built for them, read at this moment, so the tables must be changed
// before this is called. Without a relay nothing is sent.
void SampleChatGroups::tell(const std::vector<std::string>& users, const std::string& groupId, const std::string& event, Json extra)
{
    auto relay = relay_.lock();
    if (!relay)
        return;
    for (const auto& user : users) {
        // The extra fields are copied first and the fixed ones set after them, so an extra cannot
        // replace "kind", "event" or "group".
        Json entry = extra.is_object() ? extra : Json::object();
        entry["kind"] = "room";
        entry["event"] = event;
        entry["group"] = group(groupId, user).value_or(Json::object());
        relay->queueEntry(user, entry);
    }
}

// Takes a finished record and not an id, because a dissolved group can no longer be read. The
// reason is 0 for a member removed or banned and 1 for a group dissolved.
void SampleChatGroups::tellGroupLeft(const std::string& user, const Json& group, int reason)
{
    if (auto relay = relay_.lock())
        relay->queueEntry(user, {{"kind", "room"}, {"event", "groupLeft"}, {"group", group}, {"reason", reason}});
}

SampleReply SampleChatGroups::mine(const SampleRequest& request)
{
    const auto user = SampleChat::callerOf(relay_, request);
    if (!user)
        return groupRefusal(kGroupRefused, "会话无效");
    std::lock_guard lock(rooms_->mutex());
    Json list = Json::array();
    // The join leaves out a membership whose group is no longer stored, and supplies the position
    // the list is sorted by.
    if (const auto rows = rooms_->store().query("SELECT group_members.group_id AS id FROM group_members JOIN public_groups "
                                                "ON public_groups.id = group_members.group_id WHERE user = ? ORDER BY public_groups.position",
                                                Json::array({*user}))) {
        for (const Json& row : *rows) {
            if (auto found = group(platform::stringValue(platform::valueForKey(row, "id")), *user))
                list.push_back(*found);
        }
    }
    return groupAnswer({{"groups", list}});
}

SampleReply SampleChatGroups::info(const SampleRequest& request)
{
    return withGroup(request, false, [&](Call& call) {
        // withGroup was told not to insist on membership, so that anyone with a session can look
        // at a public group (style 2 or 3). For the other styles the check is made here.
        if (!call.member && !platform::boolValue(platform::valueForKey(call.group, "isPublic")))
            return groupRefusal(kGroupRefused, "你不在该群组中");
        // The names are included unless the request says "0". The group can be dereferenced
        // because begin found it under this same lock.
        return groupAnswer({{"group", *group(call.groupId, call.user, request.value("members") != "0")}});
    });
}

// There is no group to resolve yet, so this checks the session itself and not through withGroup.
// The invitees become members at once, without being asked, and either the whole request is
// accepted or nothing is written.
SampleReply SampleChatGroups::create(const SampleRequest& request)
{
    auto relay = relay_.lock();
    const auto user = relay ? relay->sessionUser(request.value("token")) : std::nullopt;
    if (!user)
        return groupRefusal(kGroupRefused, "会话无效");
    const std::string styleText = request.value("style");
    const int style = platform::intValue(Json(styleText));
    // Empty text is refused separately, as 0 is a valid style and a missing value must not pass
    // for it.
    if (styleText.empty() || style < 0 || style > 3)
        return groupRefusal(kGroupBadRequest, "群组类型无效");
    const int maxUsers = platform::intValue(Json(request.value("maxUsers")));
    std::vector<std::string> invitees = namesOf(request.value("invitees"));
    // The creator is added separately below. Left among the invitees, they would be counted twice
    // and told of joining their own group.
    std::erase(invitees, *user);
    for (const auto& invitee : invitees) {
        if (!relay->isKnownUser(invitee))
            return groupRefusal(kGroupBadRequest, "用户不存在: " + invitee);
    }
    // The creator takes a place too: five invitees need a limit of at least 6. The limit itself
    // has to lie between 1 and kLargestGroup.
    if (maxUsers < 1 || maxUsers > kLargestGroup || static_cast<int>(invitees.size()) + 1 > maxUsers)
        return groupRefusal(kGroupBadRequest, "群组人数超过上限");
    std::lock_guard lock(rooms_->mutex());
    auto& store = rooms_->store();
    const std::string id = newGroupId();
    store.transaction([&] {
        store.execute("INSERT INTO public_groups VALUES (?, (SELECT COALESCE(MAX(position), -1) + 1 FROM public_groups), ?, ?, ?, ?, ?)",
                      Json::array({id, request.value("subject"), request.value("description"), *user, style, maxUsers}));
        store.execute("INSERT INTO group_members VALUES (?, ?)", Json::array({id, *user}));
        for (const auto& invitee : invitees)
            store.execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({id, invitee}));
        return true;
    });
    // Comes after the inserts, since the record sent to each invitee is read from the tables.
    tell(invitees, id, "groupJoined", {{"from", *user}, {"message", request.value("message")}});
    return groupAnswer({{"group", *group(id, *user)}});
}

SampleReply SampleChatGroups::add(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        // In a group of style 1 any member may add others; in the remaining styles only the owner
        // may.
        if (!call.owner && platform::intValue(platform::valueForKey(call.group, "style")) != 1)
            return groupRefusal(kGroupRefused, "只有群主可以添加成员");
        auto relay = relay_.lock();
        const auto inside = members(call.groupId);
        std::vector<std::string> added;
        for (const auto& name : namesOf(request.value("names"))) {
            // Someone already inside is skipped without an error, while an unknown name refuses
            // the request before anyone is added.
            if (contains(inside, name))
                continue;
            if (!relay || !relay->isKnownUser(name))
                return groupRefusal(kGroupBadRequest, "用户不存在: " + name);
            added.push_back(name);
        }
        if (auto refusal = refusalToJoin(call.groupId, call.group, added))
            return *refusal;
        for (const auto& name : added)
            rooms_->store().execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({call.groupId, name}));
        // Taken from the list read before the inserts, so newcomers hear "groupJoined" and not
        // "groupUpdated" as well. The caller is left out because the answer already carries the
        // new state.
        std::vector<std::string> others = inside;
        std::erase(others, call.user);
        tell(added, call.groupId, "groupJoined", {{"from", call.user}, {"message", request.value("message")}});
        tell(others, call.groupId, "groupUpdated");
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::remove(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以移除成员");
        const auto names = namesOf(request.value("names"));
        if (contains(names, call.user))
            return groupRefusal(kGroupRefused, "群主不能移除自己");
        const auto inside = members(call.groupId);
        // All names are checked before the first delete, so one wrong name leaves the membership
        // untouched.
        for (const auto& name : names) {
            if (!contains(inside, name))
                return groupRefusal(kGroupBadRequest, name + " 不在该群组中");
        }
        for (const auto& name : names) {
            rooms_->store().execute("DELETE FROM group_members WHERE group_id = ? AND user = ?", Json::array({call.groupId, name}));
            // Sent after each delete, so the count shrinks along the way: with two of ten members
            // removed, the first is told of 9 occupants and the second of 8.
            tellGroupLeft(name, *group(call.groupId, name, false), 0);
        }
        std::vector<std::string> others = members(call.groupId);
        std::erase(others, call.user);
        tell(others, call.groupId, "groupUpdated");
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::ban(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以把成员加入黑名单");
        const auto names = namesOf(request.value("names"));
        if (names.empty() || contains(names, call.user))
            return groupRefusal(kGroupBadRequest, "不能把群主加入黑名单");
        // Read before the deletes, to know afterwards who was really a member. A name from outside
        // is barred from joining later, but gets no notice as it had nothing to leave.
        const auto inside = members(call.groupId);
        for (const auto& name : names) {
            rooms_->store().execute("DELETE FROM group_members WHERE group_id = ? AND user = ?", Json::array({call.groupId, name}));
            rooms_->store().execute("INSERT OR IGNORE INTO group_bans VALUES (?, ?)", Json::array({call.groupId, name}));
            if (contains(inside, name))
                tellGroupLeft(name, *group(call.groupId, name, false), 0);
        }
        std::vector<std::string> others = members(call.groupId);
        std::erase(others, call.user);
        tell(others, call.groupId, "groupUpdated");
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::unban(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以移出黑名单");
        // Lifting a ban does not bring the user back into the group; it only lets refusalToJoin
        // pass them again. A name that is not banned changes nothing.
        for (const auto& name : namesOf(request.value("names")))
            rooms_->store().execute("DELETE FROM group_bans WHERE group_id = ? AND user = ?", Json::array({call.groupId, name}));
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::bans(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以查看黑名单");
        // Nothing was written, so the record begin read is still current.
        return groupAnswer({{"bans", bansOf(call.groupId)}, {"group", call.group}});
    });
}

SampleReply SampleChatGroups::destroy(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以解散群组");
        // Must be read before the deletes, which leave no trace of who has to be told.
        const auto inside = members(call.groupId);
        auto& store = rooms_->store();
        // All rows of the group go in one transaction. Its group_seeds row is left in place, which
        // is what keeps seed from bringing a sample group back.
        store.transaction([&] {
            store.execute("DELETE FROM group_members WHERE group_id = ?", Json::array({call.groupId}));
            store.execute("DELETE FROM group_bans WHERE group_id = ?", Json::array({call.groupId}));
            store.execute("DELETE FROM group_settings WHERE group_id = ?", Json::array({call.groupId}));
            store.execute("DELETE FROM public_groups WHERE id = ?", Json::array({call.groupId}));
            return true;
        });
        Json gone = call.group;
        // The record was built for the owner and so contains the bans, which the members are not
        // to see.
        gone.erase("bans");
        for (const auto& name : inside) {
            if (name != call.user)
                tellGroupLeft(name, gone, 1);
        }
        return groupAnswer({{"group", call.group}});
    });
}

SampleReply SampleChatGroups::leave(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        // An owner who left would leave the group with nobody able to rename it, dissolve it or
        // manage its bans.
        if (call.owner)
            return groupRefusal(kGroupRefused, "群主不能退出群组，只能解散");
        rooms_->store().execute("DELETE FROM group_members WHERE group_id = ? AND user = ?", Json::array({call.groupId, call.user}));
        // With the settings gone too, a user who joins again starts with push on and the group not
        // blocked.
        rooms_->store().execute("DELETE FROM group_settings WHERE group_id = ? AND user = ?", Json::array({call.groupId, call.user}));
        // The leaver is already deleted, so this reaches exactly those who remain, the owner
        // included.
        tell(members(call.groupId), call.groupId, "groupUpdated");
        return groupAnswer({{"group", *group(call.groupId, call.user, false)}});
    });
}

namespace {

// The user's own settings row, made when missing.
void setSetting(platform::PersistentStore& store, const std::string& groupId, const std::string& user, const char* column, bool on)
{
    // The insert makes a row with both settings off only if there is none; the update then sets
    // one column and leaves the other as it was. A placeholder cannot stand for a column name, so
    // the name is put into the text and has to be a fixed one from the code, here "push_ignored"
    // or "blocked".
    store.execute("INSERT OR IGNORE INTO group_settings VALUES (?, ?, 0, 0)", Json::array({groupId, user}));
    store.execute(std::string("UPDATE group_settings SET ") + column + " = ? WHERE group_id = ? AND user = ?",
                  Json::array({on ? 1 : 0, groupId, user}));
}

} // namespace

SampleReply SampleChatGroups::ignorePush(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        const bool ignore = platform::boolValue(std::string_view(request.value("ignore")));
        setSetting(rooms_->store(), call.groupId, call.user, "push_ignored", ignore);
        // Answers with the ids of every group the user has silenced, not just this one.
        return groupAnswer({{"ignored", ignoredBy(call.user)}});
    });
}

SampleReply SampleChatGroups::block(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (call.owner)
            return groupRefusal(kGroupRefused, "群主不能屏蔽自己的群组");
        // Concerns the caller's own view only, so the other members are not told.
        setSetting(rooms_->store(), call.groupId, call.user, "blocked", true);
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::unblock(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        setSetting(rooms_->store(), call.groupId, call.user, "blocked", false);
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

SampleReply SampleChatGroups::rename(const SampleRequest& request)
{
    return withGroup(request, true, [&](Call& call) {
        if (!call.owner)
            return groupRefusal(kGroupRefused, "只有群主可以修改群组名称");
        // Before the notices, so that the records sent carry the new subject.
        rooms_->store().execute("UPDATE public_groups SET subject = ? WHERE id = ?", Json::array({request.value("subject"), call.groupId}));
        std::vector<std::string> others = members(call.groupId);
        std::erase(others, call.user);
        tell(others, call.groupId, "groupUpdated");
        return groupAnswer({{"group", *group(call.groupId, call.user)}});
    });
}

// Lets an applicant into a stored group before the relay sends its own "joinAccepted". A reply
// means refused; none means the relay should carry on, be it that the applicant was let in, was a
// member already, or that there is no session or no such group here. begin is not used because it
// would turn the last two into refusals.
std::optional<SampleReply> SampleChatGroups::acceptApplicant(const SampleRequest& request)
{
    auto relay = relay_.lock();
    const auto user = relay ? relay->sessionUser(request.value("token")) : std::nullopt;
    // Without a session the relay's own answer refuses.
    if (!user)
        return std::nullopt;
    std::lock_guard lock(rooms_->mutex());
    Call call;
    call.user = *user;
    call.groupId = request.value("groupId");
    // Only a group it keeps is the relay's to answer for.
    auto found = group(call.groupId, call.user);
    if (!found)
        return std::nullopt;
    call.group = *found;
    call.owner = platform::stringValue(platform::valueForKey(call.group, "owner")) == call.user;
    if (!call.owner)
        return groupRefusal(kGroupRefused, "只有群主可以同意加入申请");
    const std::string applicant = request.value("applicant");
    if (!relay->isKnownUser(applicant))
        return groupRefusal(kGroupBadRequest, "申请不存在");
    // The ban is checked before membership, so a barred applicant is refused first. A member does
    // not count as a newcomer and gets through here to the check below.
    if (auto refusal = refusalToJoin(call.groupId, call.group, {applicant}))
        return refusal;
    const auto inside = members(call.groupId);
    // Repeating an acceptance adds nothing and sends no second "groupJoined".
    if (contains(inside, applicant))
        return std::nullopt;
    rooms_->store().execute("INSERT OR IGNORE INTO group_members VALUES (?, ?)", Json::array({call.groupId, applicant}));
    // The list predates the insert, so the applicant is not in it and hears only "groupJoined".
    std::vector<std::string> others = inside;
    std::erase(others, call.user);
    tell({applicant}, call.groupId, "groupJoined", {{"from", call.user}});
    tell(others, call.groupId, "groupUpdated");
    return std::nullopt;
}

// Judges the users as one batch: a single barred one, or one too many, refuses them all. Expects
// the rooms' mutex held and a list without repeats, as a name given twice would be counted twice.
std::optional<SampleReply> SampleChatGroups::refusalToJoin(const std::string& groupId, const Json& group,
                                                           const std::vector<std::string>& users)
{
    const auto inside = members(groupId);
    const auto barred = bansOf(groupId);
    size_t newcomers = 0;
    for (const auto& user : users) {
        if (contains(barred, user))
            return groupRefusal(kGroupRefused, user + " 在群组黑名单中");
        if (!contains(inside, user))
            ++newcomers;
    }
    // Only users not yet inside take up room. With 198 members and a limit of 200, two newcomers
    // fit, as 200 is not above the limit, and three are refused.
    if (inside.size() + newcomers > static_cast<size_t>(platform::intValue(platform::valueForKey(group, "maxUsersCount"))))
        return groupRefusal(kGroupRefused, "群组人数超过上限");
    return std::nullopt;
}

} // namespace sampleserver
