#include "tools/sampleserver/SampleUserDetails.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleServer.h"

#include <functional>
#include <memory>

namespace sampleserver {

namespace {

using platform::Json;

std::string detailsText(const Json& row, const char* key) { return platform::stringValue(platform::valueForKey(row, key)); }

class UserDetails {
public:
    UserDetails(SampleServer& server, SampleFollows follows) : server_(server), follows_(std::move(follows))
    {
        details_ = server.dataFile("details/users.json");
        if (!details_.is_object())
            details_ = Json::object();
        users_ = platform::valueForKey(server.dataFile("coaches/users.json"), "users");
        offline_ = server.dataFile("courses/offline.json");
        video_ = server.dataFile("courses/video.json");
    }

    SampleReply details(const SampleRequest& request) const
    {
        const std::string userId = request.queryValue("userId");
        Json details = detailsOf(userId);
        if (details.empty())
            return SampleReply::answer(1, "该用户不存在");
        const std::string viewer = sampleUserOf(request);
        details["userinfo"]["isFocus"] = !viewer.empty() && follows_ && follows_(viewer, userId);
        details["offlines"] = coursesOf(offline_, "coachId", userId, [](const Json& course) {
            Json row = SampleCourseBook::offlineRow(course);
            row["longTime"] = platform::valueForKey(course, "longTime");
            return row;
        });
        details["courses"] = coursesOf(video_, "userId", userId, &sampleVideoRow);
        return SampleReply::answer(0, "成功", server_.withBaseUrl(details));
    }

private:
    // The data's page, or one made from the user's row of the coaches and venues.
    Json detailsOf(const std::string& userId) const
    {
        const Json& kept = platform::valueForKey(details_, userId);
        if (kept.is_object())
            return kept;
        for (const Json& user : users_) {
            if (detailsText(user, "userId") != userId)
                continue;
            Json info = Json::object();
            for (const char* key : {"userId", "userType", "nickname", "name", "headUrl", "address", "sign", "sex", "age", "peopleNum"})
                info[key] = platform::valueForKey(user, key);
            info["praiseNum"] = platform::valueForKey(user, "greatRate");
            info["peopreNum"] = platform::valueForKey(user, "peopleNum");
            info["shareUrl"] = "{{server}}/share/user/" + userId;
            return Json{{"userinfo", info}};
        }
        return Json::object();
    }

    static Json coursesOf(const Json& catalogue, const char* ownerKey, const std::string& userId, const std::function<Json(const Json&)>& row)
    {
        Json rows = Json::array();
        if (!catalogue.is_array())
            return rows;
        for (const Json& course : catalogue) {
            if (detailsText(course, ownerKey) == userId)
                rows.push_back(row(course));
        }
        return rows;
    }

    SampleServer& server_;
    SampleFollows follows_;
    Json details_;
    Json users_;
    Json offline_;
    Json video_;
};

} // namespace

void installSampleUserDetails(SampleServer& server, SampleFollows follows)
{
    auto details = std::make_shared<UserDetails>(server, std::move(follows));
    server.setRoute("GET", "/wapi/details/userDetails", [details](const SampleRequest& request) { return details->details(request); });
}

} // namespace sampleserver
