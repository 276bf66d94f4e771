/*
 * Serves the training list by turning the entries of one data file, loaded once at installation,
 * into cards filled from the stores at each request. The route passes each entry's "trainingId" to
 * cardInfo, which looks the item up in the store for that kind and shapes its fields. A null from
 * there, for a missing item or an unknown kind, drops the card, and the rest keep the order of the
 * entries.
 */
#include "tools/sampleserver/SampleTraining.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleVideoStore.h"

#include <memory>

namespace sampleserver {

namespace {

using platform::Json;
using platform::valueForKey;

// Keeps the names as they are and sets each listed key, even one the item lacks.
Json picked(const Json& item, std::initializer_list<const char*> keys)
{
    Json info = Json::object();
    for (const char* key : keys)
        info[key] = valueForKey(item, key);
    return info;
}

// What the card of the kind shows of the item; null when there is no such item.
Json cardInfo(SampleServer& server, int kind, const Json& entry, const std::string& userId)
{
    const std::string id = platform::stringValue(valueForKey(entry, "id"));
    switch (kind) {
    case 1:
    case 3: {
        const Json course = SampleVideoStore::of(server)->course(id);
        if (course.is_null())
            return nullptr;
        Json info = picked(course, {"id", "name", "imgUrl", "level", "longTime"});
        info["videoNum"] = valueForKey(course, "classS").size();
        if (kind == 1)
            info["lookNum"] = sampleWatchedLessons(userId, course);
        else
            info["peopreNum"] = valueForKey(course, "participants");
        return info;
    }
    case 2:
        // Taken from the entry itself with no store lookup, so this card is not dropped for a
        // missing item.
        return picked(entry, {"imgUrl"});
    case 4: {
        // find hands out a copy, so the fields below agree with each other even if another request
        // changes the course meanwhile.
        const Json course = SampleStore::of(server, SampleKind::OfflineCourses)->find(id);
        if (course.is_null())
            return nullptr;
        Json info = picked(course, {"id", "name", "imgUrl", "level", "address", "timeDay", "week", "time"});
        // The course keeps the places left; the card counts those who joined out of all.
        const int joined = platform::intValue(valueForKey(course, "participants"));
        // "peopreNum" means places left in the course but people joined on the card: 12
        // participants with 8 places left give a "maxNumber" of 20 and a "peopreNum" of 12.
        info["maxNumber"] = joined + platform::intValue(valueForKey(course, "peopreNum"));
        info["peopreNum"] = joined;
        return info;
    }
    case 5: {
        const Json activity = SampleStore::of(server, SampleKind::Activities)->find(id);
        if (activity.is_null())
            return nullptr;
        Json info = sampleActivityRow(activity);
        info["peopledNum"] = valueForKey(valueForKey(activity, "info"), "peopledNum");
        return info;
    }
    case 6: {
        const Json event = SampleStore::of(server, SampleKind::Events)->find(id);
        if (event.is_null())
            return nullptr;
        // The card renames several fields ("img" to "imgUrl", "endTime" to "time"), so picked does
        // not fit here.
        return Json{{"id", valueForKey(event, "id")},
                    {"name", valueForKey(event, "name")},
                    {"imgUrl", valueForKey(event, "img")},
                    {"time", platform::stringValue(valueForKey(event, "endTime"))},
                    {"day", valueForKey(event, "awards_Announced_time")},
                    {"peopledNum", valueForKey(event, "participate_number")}};
    }
    default:
        return nullptr;
    }
}

} // namespace

void installSampleTraining(SampleServer& server)
{
    // Shared as const, so requests on several threads can read it without a lock. The route also
    // holds the server by reference, so the server must outlive it.
    auto entries = std::make_shared<const Json>(server.dataFile("training/entries.json"));
    server.setRoute("GET", "/wapi/training/trainingList", [entries, &server](const SampleRequest& request) {
        const std::string userId = sampleUserOf(request);
        Json cards = Json::array();
        // Entries that are not an array give an empty list rather than an error.
        for (const Json& entry : entries->is_array() ? *entries : Json::array()) {
            const int kind = platform::intValue(valueForKey(entry, "trainingId"));
            if (Json info = cardInfo(server, kind, entry, userId); !info.is_null())
                cards.push_back(Json{{"trainingId", kind}, {"info", std::move(info)}});
        }
        return SampleReply::answer(0, "成功", server.withBaseUrl(cards));
    });
}

} // namespace sampleserver
