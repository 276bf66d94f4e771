/*
 * Answers the video course requests: a course's details, a lesson's sources and the record of
 * watched lessons. Each handler works on copies from SampleVideoStore, the course book decides
 * what the user may have, and the reply is built from the copy, so nothing here alters the store.
 * The watch route fills a process-wide book, from which the details and sampleWatchedLessons count
 * progress. One VideoCourses object serves the routes and also tells the wallet what a course
 * costs.
 */
#include "tools/sampleserver/SampleVideoCourses.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoStore.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/URLQuery.h"

#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;

// Who has watched which lesson, for every install alike: my courses count them too.
struct WatchBook {
    // Guards watched. hasWatched takes it for each lookup, so its caller must not hold it already.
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
    explicit VideoCourses(SampleServer& server) : server_(server), store_(SampleVideoStore::of(server)) {}

    SampleReply details(const SampleRequest& request);
    SampleReply videoData(const SampleRequest& request);
    SampleReply watch(const SampleRequest& request);
    std::optional<SampleGoods> goods(const std::string& courseId, const std::string& userId) const
    {
        return SampleCourseBook::goodsOf(store_->course(courseId), userId, "userId");
    }

private:
    SampleServer& server_;
    std::shared_ptr<SampleVideoStore> store_;
};

SampleReply VideoCourses::details(const SampleRequest& request)
{
    const Json found = store_->course(request.queryValue("courseId"));
    if (found.is_null())
        return SampleReply::answer(31, "课程不存在");
    return sampleCourseDetails(server_, found, request);
}

} // namespace

SampleReply sampleCourseDetails(SampleServer& server, const Json& course, const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    // Asked of the untouched course, since the member list is erased from the reply's copy next.
    const bool member = SampleCourseBook::isMember(userId, course);
    Json data = course;
    data.erase("members");
    int done = 0;
    for (Json& lesson : data["classS"]) {
        const std::string classId = platform::stringValue(lesson["classId"]);
        lesson.erase("sources");
        // Anyone else still sees the lesson listed, but without its play data and not counted as
        // done.
        if (!member) {
            lesson.erase("videoVu");
            lesson.erase("videoDataApiUrl");
            continue;
        }
        // The sources are the member's: their address carries the member's token.
        if (const std::string url = platform::stringValue(platform::valueForKey(lesson, "videoDataApiUrl")); !url.empty())
            lesson["videoDataApiUrl"] = url + (url.find('?') == std::string::npos ? "?" : "&") + "accessToken=" +
                                        platform::percentEscape(request.queryValue("accessToken"));
        done += hasWatched(userId, classId) ? 1 : 0;
    }
    data["isbaoming"] = member;
    data["classNum"] = data["classS"].size();
    // With three lessons of which a member watched two, classNum is 3 and this is 2; for anyone
    // else it is 0.
    data["comClassNum"] = member ? done : 0;
    // Comes before withBaseUrl, so what this adds to data goes through it too.
    sampleAddLatestReviews(server, platform::stringValue(platform::valueForKey(course, "id")), data);
    return SampleReply::answer(0, "成功", server.withBaseUrl(data));
}

namespace {

SampleReply VideoCourses::videoData(const SampleRequest& request)
{
    const std::string classId = request.queryValue("classId");
    const Json found = store_->lesson(classId);
    // A null lesson has no sources either, so an unknown id ends here as well.
    if (!found.contains("sources"))
        return SampleReply::answer(404, "视频不存在");
    if (!SampleCourseBook::mayWatch(sampleUserOf(request), store_->courseOfLesson(classId), "userId"))
        return SampleReply::answer(403, "请先加入课程");
    Json sources = Json::array();
    for (const Json& src : server_.withBaseUrl(platform::valueForKey(found, "sources")))
        sources.push_back(Json{{"src", src}});
    return SampleReply::json(sources);
}

SampleReply VideoCourses::watch(const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    const std::string classId = request.queryValue("classId");
    if (store_->lesson(classId).is_null())
        return SampleReply::answer(404, "视频不存在");
    {
        std::lock_guard lock(watchBook().mutex);
        // Watching a lesson again inserts nothing new, so progress counts it once.
        watchBook().watched.insert({userId, classId});
    }
    return SampleReply::answer(0, "成功");
}

} // namespace

void installSampleVideoCourses(SampleServer& server)
{
    {
        std::lock_guard lock(watchBook().mutex);
        // The book outlives any one server in the process, so the records of an earlier install
        // would still count.
        watchBook().watched.clear();
    }
    // The handlers and the catalogue share this pointer, which keeps the object alive after
    // installing; the server it refers to must outlive them.
    auto courses = std::make_shared<VideoCourses>(server);
    auto route = [&server, courses](const char* path, SampleReply (VideoCourses::*handler)(const SampleRequest&)) {
        server.setRoute("GET", path, [courses, handler](const SampleRequest& request) { return (courses.get()->*handler)(request); });
    };
    route("/wapi/details/detCourse", &VideoCourses::details);
    route("/wapi/videoCourse/videoData", &VideoCourses::videoData);
    route("/wapi/me/myWatch", &VideoCourses::watch);
    // Resetting the wallet empties its catalogues, so one added before that would be lost. The
    // wallet calls this with its lock released, so goods may use wallet functions that take it.
    addSampleCatalogue(SampleCourseBook::kCourseOrder, [courses](const std::string& courseId, const std::string& userId) {
        return courses->goods(courseId, userId);
    });
}

// Walks the course as passed in, so a watched lesson since removed from it no longer counts.
// Membership plays no part, unlike in the details.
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
    // A file that holds no array gives an empty list, which the store can start from.
    return courses.is_array() ? courses : Json::array();
}

} // namespace sampleserver
