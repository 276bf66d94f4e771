/*
 * Gives the routes of one server common in-memory stores of sample entries, one per SampleKind.
 * SampleStore::of looks up how a kind is read and identified, then leaves it to the server's
 * shared state to build the store once and hand it out again. Reads return copies made under the
 * store's lock.
 */
#include "tools/sampleserver/SampleStore.h"

#include "tools/sampleserver/SampleServer.h"

#include <atomic>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;
using platform::valueForKey;

std::string plainId(const Json& entry) { return platform::stringValue(valueForKey(entry, "id")); }

// The name is part of the shared state's key, so two kinds must not have the same one.
struct KindFile {
    SampleKind kind;
    const char* name;
    std::function<Json(const SampleServer&)> read;
    SampleStore::IdOf idOf;
};

// An event ends its "daysAhead" days after the server first reads it.
Json eventsFromNow(Json events)
{
    if (!events.is_array())
        return Json::array();
    const long long now = sampleNowSeconds();
    for (Json& event : events) {
        // With daysAhead 3 the end is now + 259200 seconds, fixed when the store is made.
        event["endTime"] = now + platform::longLongValue(valueForKey(event, "daysAhead")) * 86400;
        event.erase("daysAhead");
    }
    return events;
}

const KindFile& kindFile(SampleKind kind)
{
    // Activities keep their id inside "info", and users go by "userId", so each kind brings its
    // own idOf.
    static const KindFile files[] = {
        {SampleKind::OfflineCourses, "offline courses", [](const SampleServer& s) { return s.dataFile("courses/offline.json"); }, plainId},
        {SampleKind::Activities, "activities", [](const SampleServer& s) { return s.dataFile("activities/activities.json"); },
         [](const Json& entry) { return plainId(valueForKey(entry, "info")); }},
        {SampleKind::Events, "events", [](const SampleServer& s) { return eventsFromNow(s.dataFile("events/events.json")); }, plainId},
        {SampleKind::Reviews, "reviews", [](const SampleServer& s) { return s.dataFile("courses/reviews.json"); }, plainId},
        {SampleKind::Users, "users", [](const SampleServer& s) { return valueForKey(s.dataFile("coaches/users.json"), "users"); },
         [](const Json& entry) { return platform::stringValue(valueForKey(entry, "userId")); }},
    };
    for (const KindFile& file : files) {
        if (file.kind == kind)
            return file;
    }
    return files[0];
}

} // namespace

std::shared_ptr<SampleStore> SampleStore::of(SampleServer& server, SampleKind kind)
{
    const KindFile& file = kindFile(kind);
    // The cast from void is unchecked: whatever is stored under this name must be a SampleStore.
    return std::static_pointer_cast<SampleStore>(server.sharedState(std::string("store of ") + file.name, [&server, &file] {
        return std::make_shared<SampleStore>(file.read(server), file.idOf);
    }));
}

std::string SampleStore::newId(SampleServer& server)
{
    // Above every id of the sample data.
    auto counter = std::static_pointer_cast<std::atomic<long long>>(
        server.sharedState("new ids", [] { return std::make_shared<std::atomic<long long>>(90000); }));
    // The first id is "90001"; the atomic increment keeps simultaneous callers from getting the
    // same one.
    return std::to_string(++*counter);
}

// Anything but an array, such as the null of a missing file, becomes an empty store.
SampleStore::SampleStore(Json entries, IdOf idOf)
    : entries_(entries.is_array() ? std::move(entries) : Json::array()), idOf_(std::move(idOf))
{
}

Json SampleStore::all() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

Json SampleStore::find(const std::string& id) const
{
    std::lock_guard lock(mutex_);
    for (const Json& entry : entries_) {
        // An empty id matches nothing, even an entry whose own id is empty. Among duplicates the
        // first wins.
        if (!id.empty() && idOf_(entry) == id)
            return entry;
    }
    return nullptr;
}

} // namespace sampleserver
