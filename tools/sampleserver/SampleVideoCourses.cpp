#include "tools/sampleserver/SampleVideoCourses.h"

#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;

constexpr int kCourseOrder = 0;

SampleReply answer(int errcode, const std::string& message, Json data = nullptr)
{
    Json reply{{"errcode", errcode}, {"message", message}};
    if (!data.is_null())
        reply["data"] = std::move(data);
    return SampleReply::json(reply);
}

std::string userOf(const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    return account ? platform::stringValue(account->userInfo["userId"]) : std::string();
}

class VideoCourses {
public:
    VideoCourses(SampleServer& server, Json courses) : server_(server), courses_(std::move(courses)) {}

    SampleReply details(const SampleRequest& request);
    SampleReply videoData(const SampleRequest& request);
    SampleReply watch(const SampleRequest& request);
    SampleReply order(const SampleRequest& request);

private:
    const Json* course(const std::string& courseId) const;
    const Json* lesson(const std::string& classId) const;
    bool isMember(const std::string& userId, const Json& course) const;
    // Picture and video links name this server, whatever port it got.
    Json withServer(const Json& value) const;

    SampleServer& server_;
    const Json courses_;
    std::mutex mutex_;
    std::set<std::pair<std::string, std::string>> watched_; // userId, classId
};

const Json* VideoCourses::course(const std::string& courseId) const
{
    for (const Json& course : courses_) {
        if (platform::stringValue(platform::valueForKey(course, "id")) == courseId)
            return &course;
    }
    return nullptr;
}

const Json* VideoCourses::lesson(const std::string& classId) const
{
    for (const Json& course : courses_) {
        for (const Json& lesson : platform::valueForKey(course, "classS")) {
            if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                return &lesson;
        }
    }
    return nullptr;
}

bool VideoCourses::isMember(const std::string& userId, const Json& course) const
{
    if (userId.empty())
        return false;
    for (const Json& member : platform::valueForKey(course, "members")) {
        if (platform::stringValue(member) == userId)
            return true;
    }
    return sampleHasBought(userId, kCourseOrder, platform::stringValue(platform::valueForKey(course, "id")));
}

Json VideoCourses::withServer(const Json& value) const
{
    return platform::parseJson(platform::replaceAll(platform::toJsonString(value), "{{server}}", server_.baseUrl()))
        .value_or(Json());
}

SampleReply VideoCourses::details(const SampleRequest& request)
{
    const Json* found = course(request.queryValue("courseId"));
    if (!found)
        return answer(31, "课程不存在");
    const std::string userId = userOf(request);
    const bool member = isMember(userId, *found);
    Json data = withServer(*found);
    data.erase("members");
    int done = 0;
    for (Json& lesson : data["classS"]) {
        const std::string classId = platform::stringValue(lesson["classId"]);
        lesson.erase("sources");
        if (!member) {
            lesson.erase("videoVu");
            lesson.erase("videoDataApiUrl");
            continue;
        }
        std::lock_guard lock(mutex_);
        done += watched_.contains({userId, classId}) ? 1 : 0;
    }
    data["isbaoming"] = member;
    data["classNum"] = data["classS"].size();
    data["comClassNum"] = member ? done : 0;
    return answer(0, "成功", std::move(data));
}

SampleReply VideoCourses::videoData(const SampleRequest& request)
{
    const Json* found = lesson(request.queryValue("classId"));
    if (!found || !found->contains("sources"))
        return answer(404, "视频不存在");
    Json sources = Json::array();
    for (const Json& src : withServer(platform::valueForKey(*found, "sources")))
        sources.push_back(Json{{"src", src}});
    return SampleReply::json(sources);
}

SampleReply VideoCourses::watch(const SampleRequest& request)
{
    const std::string userId = userOf(request);
    if (userId.empty())
        return answer(5, "登录已失效，请重新登录");
    const std::string classId = request.queryValue("classId");
    if (!lesson(classId))
        return answer(404, "视频不存在");
    std::lock_guard lock(mutex_);
    watched_.insert({userId, classId});
    return answer(0, "成功");
}

SampleReply VideoCourses::order(const SampleRequest& request)
{
    const std::string userId = userOf(request);
    if (userId.empty())
        return answer(5, "登录已失效，请重新登录");
    if (request.queryValue("type") != std::to_string(kCourseOrder))
        return answer(33, "暂不支持该订单");
    const Json* found = course(request.queryValue("id"));
    if (!found)
        return answer(31, "课程不存在");
    const std::string courseId = platform::stringValue(platform::valueForKey(*found, "id"));
    if (platform::stringValue(platform::valueForKey(*found, "userId")) == userId)
        return answer(32, "不能加入自己的课程！");
    if (isMember(userId, *found))
        return answer(0, "您已加入该课程", Json{{"orderStatus", true}});
    const long long cents = sampleCents(platform::valueForKey(*found, "price")).value_or(0);
    if (cents == 0) {
        addSamplePurchase(userId, kCourseOrder, courseId);
        return answer(0, "加入成功", Json{{"orderStatus", true}});
    }
    const std::string orderId = addSampleOrder(userId, kCourseOrder, courseId, platform::stringValue(platform::valueForKey(*found, "name")),
                                               cents, platform::stringValue(platform::valueForKey(*found, "userId")));
    return answer(0, "下单成功", Json{{"orderStatus", false}, {"orderId", orderId}});
}

Json loadCourses(const std::string& dataDir)
{
    std::ifstream file(dataDir + "/courses/video.json", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    const auto courses = platform::parseJson(text.str());
    return courses && courses->is_array() ? *courses : Json::array();
}

} // namespace

void installSampleVideoCourses(SampleServer& server)
{
    auto courses = std::make_shared<VideoCourses>(server, loadCourses(server.dataDir()));
    auto route = [&server, courses](const char* path, SampleReply (VideoCourses::*handler)(const SampleRequest&)) {
        server.setRoute("GET", path, [courses, handler](const SampleRequest& request) { return (courses.get()->*handler)(request); });
    };
    route("/wapi/details/detCourse", &VideoCourses::details);
    route("/wapi/videoCourse/videoData", &VideoCourses::videoData);
    route("/wapi/me/myWatch", &VideoCourses::watch);
    route("/wapi/pay/generateOrders", &VideoCourses::order);
}

} // namespace sampleserver
