/*
 * Picks the entries a user owns out of the video courses, offline courses and activities, and
 * turns each into a list row. One filter serves the three kinds, given a function that reads the
 * owner and one that builds the row. The whole lists and the paged routes use the same pairs of
 * functions, so they agree on who owns what. Entries are fetched from their store on each call.
 */
#include "tools/sampleserver/SampleUserLists.h"

#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleVideoStore.h"

#include <functional>
#include <memory>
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
    // Starting from an array makes a user who owns nothing get an empty list, not null.
    Json rows = Json::array();
    for (const Json& entry : entries) {
        if (ownerOf(entry) == userId)
            rows.push_back(rowOf(entry));
    }
    return rows;
}

std::string videoOwner(const Json& course) { return stringValue(valueForKey(course, "userId")); }
std::string offlineOwner(const Json& course) { return stringValue(valueForKey(course, "coachId")); }
// An activity's owner sits one level down, inside "info".
std::string activityOwner(const Json& entry) { return stringValue(valueForKey(valueForKey(entry, "info"), "userId")); }

// These three share one signature so that a route can take any of them as a plain function
// pointer.
Json videoCourses(SampleServer& server) { return SampleVideoStore::of(server)->courses(); }
Json offlineCourses(SampleServer& server) { return SampleStore::of(server, SampleKind::OfflineCourses)->all(); }
Json activities(SampleServer& server) { return SampleStore::of(server, SampleKind::Activities)->all(); }

} // namespace

SampleUserRows sampleUserRows(SampleServer& server, const std::string& userId)
{
    // The result is filled by position, so the order here must stay that of the fields in
    // SampleUserRows.
    return {ownedRows(videoCourses(server), userId, videoOwner, &sampleVideoRow),
            ownedRows(offlineCourses(server), userId, offlineOwner, &SampleCourseBook::offlineRow),
            ownedRows(activities(server), userId, activityOwner, &sampleActivityRow)};
}

void installSampleUserLists(SampleServer& server)
{
    auto list = [&server](const char* path, Json (*entries)(SampleServer&), std::function<std::string(const Json&)> ownerOf,
                          std::function<Json(const Json&)> rowOf) {
        // The handler outlives this call, so it copies the functions; the server is held by
        // reference and must outlive its routes.
        server.setRoute("GET", path, [&server, entries, ownerOf, rowOf](const SampleRequest& request) {
            // Filtering comes before paging, so a page is cut from the user's own rows.
            const Json rows = ownedRows(entries(server), request.queryValue("userId"), ownerOf, rowOf);
            return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
        });
    };
    list("/wapi/details/userOnline", videoCourses, videoOwner, &sampleVideoRow);
    list("/wapi/details/userOffline", offlineCourses, offlineOwner, &SampleCourseBook::offlineRow);
    list("/wapi/details/userActivity", activities, activityOwner, &sampleActivityRow);
}

} // namespace sampleserver
