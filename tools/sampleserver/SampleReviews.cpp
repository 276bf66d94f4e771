/*
 * Takes reviews of courses and lists them by course, by teacher, or as the latest few inside a
 * course's details. All reviews lie in one store, each with its courseId and a copy of its
 * author's name and picture. The readers go through reviewsOf, which filters, sorts and strips the
 * courseId. Who teaches a course is not stored with the review but looked up when asked, among the
 * video courses first and then the offline ones.
 */
#include "tools/sampleserver/SampleReviews.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleVideoStore.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

// The most reviews a course's details carry; the full list has its own route.
constexpr size_t kLatestReviews = 2;

std::string reviewedCourse(const Json& review) { return stringValue(valueForKey(review, "courseId")); }

// The reviews of the courses that pass as the lists show them, the newest first (of two sent in
// the same second, the later).
Json reviewsOf(const SampleStore& reviews, const std::function<bool(const std::string& courseId)>& passes)
{
    const Json all = reviews.all();
    Json rows = Json::array();
    // New reviews are added at the end, so walking backwards puts the later first, and the stable
    // sort keeps that for equal times: A then B sent in one second come out as B, A.
    for (auto review = all.rbegin(); review != all.rend(); ++review) {
        if (passes(reviewedCourse(*review)))
            rows.push_back(*review);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
        return platform::longLongValue(valueForKey(a, "createdTime")) > platform::longLongValue(valueForKey(b, "createdTime"));
    });
    // Dropped only now, because the filter above needs it.
    for (Json& row : rows)
        row.erase("courseId");
    return rows;
}

// Who teaches a course now, a video or an offline one; empty for no such course.
std::string teacherOf(SampleServer& server, const std::string& courseId)
{
    // A video course is tried first, so it wins if an offline course has the same id.
    if (const Json video = SampleVideoStore::of(server)->course(courseId); !video.is_null())
        return stringValue(valueForKey(video, "userId"));
    if (const Json offline = SampleStore::of(server, SampleKind::OfflineCourses)->find(courseId); !offline.is_null())
        return stringValue(valueForKey(offline, "coachId"));
    return "";
}

} // namespace

// Gives the author's fields as a review stores them. A token without an account leaves the info an
// empty object, so a caller that needs a real author must check the login first.
Json sampleCommentAuthor(SampleServer& server, const SampleRequest& request)
{
    const auto account = sampleAccountForToken(request.queryValue("accessToken"));
    const Json info = account ? account->userInfo : Json::object();
    const int type = platform::intValue(valueForKey(info, "type"));
    // The head picture the lists show, for a user they know.
    const Json user = SampleStore::of(server, SampleKind::Users)->find(stringValue(valueForKey(info, "userId")));
    // Accounts of type 2 are shown by "name", the others by "nickname". The picture falls back to
    // the account's own when the user store has no such user.
    return {{"userName", stringValue(valueForKey(info, type == 2 ? "name" : "nickname"))},
            {"userType", type},
            {"headUrl", stringValue(valueForKey(user.is_null() ? info : user, "headUrl"))}};
}

void sampleAddLatestReviews(SampleServer& server, const std::string& courseId, Json& details)
{
    const Json reviews = reviewsOf(*SampleStore::of(server, SampleKind::Reviews), [&courseId](const std::string& id) { return id == courseId; });
    Json latest = Json::array();
    for (const Json& review : reviews) {
        if (latest.size() == kLatestReviews)
            break;
        // The details use other keys than the review lists: headUrl becomes userHeadUrl and
        // createdTime becomes time.
        latest.push_back({{"userHeadUrl", valueForKey(review, "headUrl")},
                          {"userName", valueForKey(review, "userName")},
                          {"userType", valueForKey(review, "userType")},
                          {"time", valueForKey(review, "createdTime")},
                          {"content", valueForKey(review, "content")}});
    }
    details["comments"] = std::move(latest);
    // Counts all the course's reviews, not just those shown: with five reviews, comments holds two
    // and commentsNum is 5.
    details["commentsNum"] = reviews.size();
}

void installSampleReviews(SampleServer& server)
{
    auto reviews = SampleStore::of(server, SampleKind::Reviews);
    server.setRoute("GET", "/wapi/comments/courseComments", [reviews, &server](const SampleRequest& request) {
        if (sampleUserOf(request).empty())
            return SampleReply::answer(1001, "请先登录！");
        const std::string content = request.queryValue("content");
        if (content.empty())
            return SampleReply::answer(44, "请输入评论内容！");
        const std::string courseId = request.queryValue("courseId");
        // A course whose teacher comes out empty is refused just like one that does not exist.
        if (teacherOf(server, courseId).empty())
            return SampleReply::answer(31, "课程不存在");
        // The name and picture are fixed at this moment; a later change to the user does not alter
        // reviews already stored.
        Json review = sampleCommentAuthor(server, request);
        review["courseId"] = courseId;
        review["content"] = content;
        review["createdTime"] = sampleNowSeconds();
        // The review is moved into the store, so it must not be read after this line.
        reviews->change([&review](Json& all) { all.push_back(std::move(review)); });
        return SampleReply::answer(0, "评论成功");
    });
    server.setRoute("GET", "/wapi/show/courseCommentsList", [reviews, &server](const SampleRequest& request) {
        const std::string courseId = request.queryValue("courseId");
        const Json rows = reviewsOf(*reviews, [&courseId](const std::string& id) { return id == courseId; });
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
    server.setRoute("GET", "/wapi/details/userComments", [reviews, &server](const SampleRequest& request) {
        const std::string userId = request.queryValue("userId");
        // The teacher is looked up for each review, so reviews of a deleted course drop out of
        // this list. Without the empty check, a request with no userId would match exactly those,
        // since their teacher is empty too.
        const Json rows = reviewsOf(*reviews, [&](const std::string& courseId) { return !userId.empty() && teacherOf(server, courseId) == userId; });
        return SampleReply::answer(0, "成功", server.withBaseUrl(request.page(rows)));
    });
}

} // namespace sampleserver
