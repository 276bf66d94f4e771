#include "tools/sampleserver/SampleVideoCourses.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;

class VideoCourses {
public:
    explicit VideoCourses(SampleServer& server) : book_(server, "courses/video.json") {}

    SampleReply details(const SampleRequest& request);
    SampleReply videoData(const SampleRequest& request);
    SampleReply watch(const SampleRequest& request);
    std::optional<SampleGoods> goods(const std::string& courseId, const std::string& userId) const
    {
        return book_.goods(courseId, userId, "userId");
    }

private:
    const Json* lesson(const std::string& classId) const;

    SampleCourseBook book_;
    std::mutex mutex_;
    std::set<std::pair<std::string, std::string>> watched_; // userId, classId
};

const Json* VideoCourses::lesson(const std::string& classId) const
{
    for (const Json& course : book_.courses()) {
        for (const Json& lesson : platform::valueForKey(course, "classS")) {
            if (platform::stringValue(platform::valueForKey(lesson, "classId")) == classId)
                return &lesson;
        }
    }
    return nullptr;
}

SampleReply VideoCourses::details(const SampleRequest& request)
{
    const Json* found = book_.course(request.queryValue("courseId"));
    if (!found)
        return SampleReply::answer(31, "课程不存在");
    const std::string userId = sampleUserIdForToken(request.queryValue("accessToken"));
    const bool member = book_.isMember(userId, *found);
    Json data = book_.withServer(*found);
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
    return SampleReply::answer(0, "成功", std::move(data));
}

SampleReply VideoCourses::videoData(const SampleRequest& request)
{
    const Json* found = lesson(request.queryValue("classId"));
    if (!found || !found->contains("sources"))
        return SampleReply::answer(404, "视频不存在");
    Json sources = Json::array();
    for (const Json& src : book_.withServer(platform::valueForKey(*found, "sources")))
        sources.push_back(Json{{"src", src}});
    return SampleReply::json(sources);
}

SampleReply VideoCourses::watch(const SampleRequest& request)
{
    const std::string userId = sampleUserIdForToken(request.queryValue("accessToken"));
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    const std::string classId = request.queryValue("classId");
    if (!lesson(classId))
        return SampleReply::answer(404, "视频不存在");
    std::lock_guard lock(mutex_);
    watched_.insert({userId, classId});
    return SampleReply::answer(0, "成功");
}

} // namespace

void installSampleVideoCourses(SampleServer& server)
{
    auto courses = std::make_shared<VideoCourses>(server);
    auto route = [&server, courses](const char* path, SampleReply (VideoCourses::*handler)(const SampleRequest&)) {
        server.setRoute("GET", path, [courses, handler](const SampleRequest& request) { return (courses.get()->*handler)(request); });
    };
    route("/wapi/details/detCourse", &VideoCourses::details);
    route("/wapi/videoCourse/videoData", &VideoCourses::videoData);
    route("/wapi/me/myWatch", &VideoCourses::watch);
    addSampleCatalogue(SampleCourseBook::kCourseOrder, [courses](const std::string& courseId, const std::string& userId) {
        return courses->goods(courseId, userId);
    });
}

} // namespace sampleserver
