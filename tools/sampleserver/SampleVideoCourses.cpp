#include "tools/sampleserver/SampleVideoCourses.h"

#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;

constexpr int kCourseOrder = 0;

// Who has watched which lesson, for every install alike: my courses count them too.
struct WatchBook {
    std::mutex mutex;
    std::set<std::pair<std::string, std::string>> watched; // userId, classId
};

WatchBook& watchBook()
{
    static WatchBook book;
    return book;
}

bool hasWatched(const std::string& userId, const std::string& classId)
{
    std::lock_guard lock(watchBook().mutex);
    return watchBook().watched.contains({userId, classId});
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

    SampleServer& server_;
    const Json courses_;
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

SampleReply VideoCourses::details(const SampleRequest& request)
{
    const Json* found = course(request.queryValue("courseId"));
    if (!found)
        return SampleReply::answer(31, "课程不存在");
    const std::string userId = sampleUserOf(request);
    const bool member = sampleHasJoinedCourse(userId, *found);
    Json data = server_.withBaseUrl(*found);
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
        done += hasWatched(userId, classId) ? 1 : 0;
    }
    data["isbaoming"] = member;
    data["classNum"] = data["classS"].size();
    data["comClassNum"] = member ? done : 0;
    return SampleReply::answer(0, "成功", std::move(data));
}

SampleReply VideoCourses::videoData(const SampleRequest& request)
{
    const Json* found = lesson(request.queryValue("classId"));
    if (!found || !found->contains("sources"))
        return SampleReply::answer(404, "视频不存在");
    Json sources = Json::array();
    for (const Json& src : server_.withBaseUrl(platform::valueForKey(*found, "sources")))
        sources.push_back(Json{{"src", src}});
    return SampleReply::json(sources);
}

SampleReply VideoCourses::watch(const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    const std::string classId = request.queryValue("classId");
    if (!lesson(classId))
        return SampleReply::answer(404, "视频不存在");
    {
        std::lock_guard lock(watchBook().mutex);
        watchBook().watched.insert({userId, classId});
    }
    return SampleReply::answer(0, "成功");
}

SampleReply VideoCourses::order(const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    if (request.queryValue("type") != std::to_string(kCourseOrder))
        return SampleReply::answer(33, "暂不支持该订单");
    const Json* found = course(request.queryValue("id"));
    if (!found)
        return SampleReply::answer(31, "课程不存在");
    const std::string courseId = platform::stringValue(platform::valueForKey(*found, "id"));
    if (platform::stringValue(platform::valueForKey(*found, "userId")) == userId)
        return SampleReply::answer(32, "不能加入自己的课程！");
    if (sampleHasJoinedCourse(userId, *found))
        return SampleReply::answer(0, "您已加入该课程", Json{{"orderStatus", true}});
    const long long cents = sampleCents(platform::valueForKey(*found, "price")).value_or(0);
    if (cents == 0) {
        addSamplePurchase(userId, kCourseOrder, courseId);
        return SampleReply::answer(0, "加入成功", Json{{"orderStatus", true}});
    }
    const std::string orderId = addSampleOrder(userId, kCourseOrder, courseId, platform::stringValue(platform::valueForKey(*found, "name")), cents);
    return SampleReply::answer(0, "下单成功", Json{{"orderStatus", false}, {"orderId", orderId}});
}

} // namespace

void installSampleVideoCourses(SampleServer& server)
{
    {
        std::lock_guard lock(watchBook().mutex);
        watchBook().watched.clear();
    }
    auto courses = std::make_shared<VideoCourses>(server, sampleCourses(server, "video"));
    auto route = [&server, courses](const char* path, SampleReply (VideoCourses::*handler)(const SampleRequest&)) {
        server.setRoute("GET", path, [courses, handler](const SampleRequest& request) { return (courses.get()->*handler)(request); });
    };
    route("/wapi/details/detCourse", &VideoCourses::details);
    route("/wapi/videoCourse/videoData", &VideoCourses::videoData);
    route("/wapi/me/myWatch", &VideoCourses::watch);
    route("/wapi/pay/generateOrders", &VideoCourses::order);
}

bool sampleHasJoinedCourse(const std::string& userId, const Json& course)
{
    if (userId.empty())
        return false;
    for (const Json& member : platform::valueForKey(course, "members")) {
        if (platform::stringValue(member) == userId)
            return true;
    }
    return sampleHasBought(userId, kCourseOrder, platform::stringValue(platform::valueForKey(course, "id")));
}

int sampleWatchedLessons(const std::string& userId, const Json& course)
{
    int done = 0;
    for (const Json& lesson : platform::valueForKey(course, "classS"))
        done += hasWatched(userId, platform::stringValue(platform::valueForKey(lesson, "classId"))) ? 1 : 0;
    return done;
}

Json sampleCourses(const SampleServer& server, const std::string& kind)
{
    Json courses = server.dataFile("courses/" + kind + ".json");
    return courses.is_array() ? courses : Json::array();
}

} // namespace sampleserver
