#include "tools/sampleserver/SampleUserLists.h"

#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"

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
    Json rows = Json::array();
    for (const Json& entry : entries.is_array() ? entries : Json::array()) {
        if (ownerOf(entry) == userId)
            rows.push_back(rowOf(entry));
    }
    return rows;
}

std::string videoOwner(const Json& course) { return stringValue(valueForKey(course, "userId")); }
std::string offlineOwner(const Json& course) { return stringValue(valueForKey(course, "coachId")); }
std::string activityOwner(const Json& entry) { return stringValue(valueForKey(valueForKey(entry, "info"), "userId")); }

// The entries the lists are made from, read once per server.
struct UserListSources {
    Json video;
    Json offline;
    Json activities;
};

std::shared_ptr<const UserListSources> sourcesOf(SampleServer& server)
{
    return std::static_pointer_cast<const UserListSources>(server.sharedState("user list sources", [&server] {
        return std::make_shared<UserListSources>(UserListSources{sampleCourses(server, "video"), sampleCourses(server, "offline"),
                                                                 server.dataFile("activities/activities.json")});
    }));
}

} // namespace

SampleUserRows sampleUserRows(SampleServer& server, const std::string& userId)
{
    const auto sources = sourcesOf(server);
    return {ownedRows(sources->video, userId, videoOwner, &sampleVideoRow),
            ownedRows(sources->offline, userId, offlineOwner, &SampleCourseBook::offlineRow),
            ownedRows(sources->activities, userId, activityOwner, &sampleActivityRow)};
}

void installSampleUserLists(SampleServer& server)
{
    const auto sources = sourcesOf(server);
    auto list = [&server, sources](const char* path, const Json UserListSources::*entries, std::function<std::string(const Json&)> ownerOf,
                                   std::function<Json(const Json&)> rowOf) {
        server.setRoute("GET", path, [&server, sources, entries, ownerOf, rowOf](const SampleRequest& request) {
            const Json rows = ownedRows((*sources).*entries, request.queryValue("userId"), ownerOf, rowOf);
            return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
        });
    };
    list("/wapi/details/userOnline", &UserListSources::video, videoOwner, &sampleVideoRow);
    list("/wapi/details/userOffline", &UserListSources::offline, offlineOwner, &SampleCourseBook::offlineRow);
    list("/wapi/details/userActivity", &UserListSources::activities, activityOwner, &sampleActivityRow);
}

} // namespace sampleserver
