#include "tools/sampleserver/SampleUserLists.h"

#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <functional>
#include <string>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

// The rows of the entries the user owns.
Json ownedRows(const Json& entries, const std::string& userId, const std::function<std::string(const Json&)>& ownerOf,
               const std::function<Json(const Json&)>& rowOf)
{
    Json rows = Json::array();
    for (const Json& entry : entries.is_array() ? entries : Json::array()) {
        if (ownerOf(entry) == userId)
            rows.push_back(rowOf(entry));
    }
    return rows;
}

} // namespace

void installSampleUserLists(SampleServer& server)
{
    const Json video = sampleCourses(server, "video");
    const Json offline = sampleCourses(server, "offline");
    const Json activities = server.dataFile("activities/activities.json");
    auto list = [&server](const char* path, Json entries, std::function<std::string(const Json&)> ownerOf,
                          std::function<Json(const Json&)> rowOf) {
        server.setRoute("GET", path, [&server, entries, ownerOf, rowOf](const SampleRequest& request) {
            const Json rows = ownedRows(entries, request.queryValue("userId"), ownerOf, rowOf);
            return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
        });
    };
    list(
        "/wapi/details/userOnline", video, [](const Json& course) { return stringValue(valueForKey(course, "userId")); },
        &sampleVideoRow);
    list(
        "/wapi/details/userOffline", offline, [](const Json& course) { return stringValue(valueForKey(course, "coachId")); },
        &SampleCourseBook::offlineRow);
    list(
        "/wapi/details/userActivity", activities,
        [](const Json& entry) { return stringValue(valueForKey(valueForKey(entry, "info"), "userId")); }, &sampleActivityRow);
}

} // namespace sampleserver
