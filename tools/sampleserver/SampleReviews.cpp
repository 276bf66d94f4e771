#include "tools/sampleserver/SampleReviews.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

struct ReviewedCourse {
    std::string ownerId;
    Json reviews = Json::array(); // newest first, the seeded ones last
};

struct ReviewBook {
    std::mutex mutex;
    std::map<std::string, ReviewedCourse> courses;

    // A course of the data, its own comments turned into review rows.
    void add(const Json& course, const char* ownerKey)
    {
        ReviewedCourse& reviewed = courses[stringValue(valueForKey(course, "id"))];
        reviewed.ownerId = stringValue(valueForKey(course, ownerKey));
        for (const Json& comment : valueForKey(course, "comments")) {
            reviewed.reviews.push_back({{"content", valueForKey(comment, "content")},
                                        {"userName", valueForKey(comment, "userName")},
                                        {"headUrl", valueForKey(comment, "userHeadUrl")},
                                        {"createdTime", valueForKey(comment, "time")},
                                        {"userType", valueForKey(comment, "userType")}});
        }
    }
};

} // namespace

Json sampleCommentAuthor(const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    const Json info = account ? account->userInfo : Json::object();
    const int type = platform::intValue(valueForKey(info, "type"));
    return {{"userName", stringValue(valueForKey(info, type == 2 ? "name" : "nickname"))},
            {"userType", type},
            {"headUrl", stringValue(valueForKey(info, "headUrl"))}};
}

void installSampleReviews(SampleServer& server)
{
    auto book = std::make_shared<ReviewBook>();
    for (const Json& course : sampleCourses(server, "video"))
        book->add(course, "userId");
    for (const Json& course : sampleCourses(server, "offline"))
        book->add(course, "coachId");

    server.setRoute("GET", "/wapi/comments/courseComments", [book](const SampleRequest& request) {
        if (sampleUserOf(request).empty())
            return SampleReply::answer(1001, "请先登录！");
        const std::string content = request.queryValue("content");
        if (content.empty())
            return SampleReply::answer(44, "请输入评论内容！");
        std::lock_guard lock(book->mutex);
        const auto found = book->courses.find(request.queryValue("courseId"));
        if (found == book->courses.end())
            return SampleReply::answer(31, "课程不存在");
        Json review = sampleCommentAuthor(request);
        review["content"] = content;
        review["createdTime"] = sampleNowSeconds();
        found->second.reviews.insert(found->second.reviews.begin(), std::move(review));
        return SampleReply::answer(0, "评论成功");
    });
    server.setRoute("GET", "/wapi/show/courseCommentsList", [book, &server](const SampleRequest& request) {
        std::lock_guard lock(book->mutex);
        const auto found = book->courses.find(request.queryValue("courseId"));
        const Json rows = found == book->courses.end() ? Json::array() : found->second.reviews;
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
    server.setRoute("GET", "/wapi/details/userComments", [book, &server](const SampleRequest& request) {
        const std::string userId = request.queryValue("userId");
        std::lock_guard lock(book->mutex);
        Json rows = Json::array();
        for (const auto& [courseId, reviewed] : book->courses) {
            if (reviewed.ownerId == userId)
                rows.insert(rows.end(), reviewed.reviews.begin(), reviewed.reviews.end());
        }
        std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
            return platform::longLongValue(valueForKey(a, "createdTime")) > platform::longLongValue(valueForKey(b, "createdTime"));
        });
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
}

} // namespace sampleserver
