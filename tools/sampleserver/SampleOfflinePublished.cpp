/*
 * Lets a user list, add, edit and delete their own courses in the offline courses' store. One
 * OfflineShelf is shared by the three route handlers. Each request resolves its user first, and a
 * course belongs to the user whose id is its "coachId". add() has courseFields() check the form
 * before it touches the store. Both add() and remove() look for the course and change it within a
 * single store_->change() call, so the course found is the one changed.
 */
#include "tools/sampleserver/SampleOfflinePublished.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleUploads.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

SampleReply offlineLoggedOut() { return SampleReply::answer(5, "登录已失效，请重新登录"); }
SampleReply noOfflineCourse() { return SampleReply::answer(31, "课程不存在"); }

std::string coachOf(const Json& course) { return stringValue(valueForKey(course, "coachId")); }

// "09:00至10:30" as "90分钟": how long one lesson takes.
std::string lessonLength(const std::string& time)
{
    int fromHour = 0, fromMinute = 0, toHour = 0, toMinute = 0;
    // Reads the start from the front of the text and ignores what follows; %d takes "09" as
    // decimal.
    if (std::sscanf(time.c_str(), "%d:%d", &fromHour, &fromMinute) != 2)
        return "0分钟";
    const size_t to = time.find("至");
    // The end is read just past the separator, whose size is counted in bytes because the
    // character takes more than one.
    if (to == std::string::npos || std::sscanf(time.c_str() + to + std::string_view("至").size(), "%d:%d", &toHour, &toMinute) != 2)
        return "0分钟";
    // For "09:00至10:30" this is 630 - 540 = 90. An end before the start, as in "23:00至01:00",
    // would be negative and counts as 0.
    return std::to_string(std::max(0, (toHour * 60 + toMinute) - (fromHour * 60 + fromMinute))) + "分钟";
}

// Holds no courses itself: each call goes to the store, so handlers running at the same time share
// nothing else that changes here but the uploads.
class OfflineShelf {
public:
    explicit OfflineShelf(SampleServer& server)
        : server_(server), store_(SampleStore::of(server, SampleKind::OfflineCourses)), uploads_(SampleUploads::of(server))
    {
    }

    SampleReply list(const SampleRequest& request) const;
    SampleReply add(const SampleRequest& request);
    SampleReply remove(const SampleRequest& request);

private:
    // What the form says of the course, as the course keeps it; or the refusal.
    std::optional<Json> courseFields(const SampleRequest& request, SampleReply& refusal) const;

    SampleServer& server_;
    std::shared_ptr<SampleStore> store_;
    std::shared_ptr<SampleUploads> uploads_;
};

SampleReply OfflineShelf::list(const SampleRequest& request) const
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return offlineLoggedOut();
    // The store keeps the newest first.
    Json rows = Json::array();
    // Filtered before paging, so that pages count the user's own courses and not the whole
    // store's.
    for (const Json& course : store_->all()) {
        if (coachOf(course) == userId)
            rows.push_back(SampleCourseBook::offlineRow(course));
    }
    return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
}

std::optional<Json> OfflineShelf::courseFields(const SampleRequest& request, SampleReply& refusal) const
{
    auto text = [&request](const char* name) {
        // A missing part and a file sent under the name both read as empty text, so the checks
        // below need to handle only the empty case.
        const SampleRequest::Part* part = request.part(name);
        return part && !part->isFile() ? part->content : std::string();
    };
    const bool paid = text("isCharge") == "1";
    // A free course costs 0 whatever price was sent: isCharge "0" with price "99" is kept as 0.
    // For a paid one the result is empty when the price cannot be read.
    const auto cents = paid ? sampleCents(Json(text("price"))) : std::optional<long long>(0);
    if (text("courseName").empty() || text("teaching_day").empty()) {
        refusal = SampleReply::answer(1, "课程信息不完整");
        return std::nullopt;
    }
    // Also what makes *cents below valid. A paid course at price "0" is refused here.
    if (!cents || (paid && *cents <= 0)) {
        refusal = SampleReply::answer(4, "课程价格不正确");
        return std::nullopt;
    }
    Json labels = Json::array();
    // Expects an array of objects: [{"name": "A"}, {"name": "B"}] is kept as ["A", "B"]. Text that
    // is not a JSON array gives no labels rather than a refusal.
    if (auto sent = platform::parseJson(text("label")); sent && sent->is_array()) {
        for (const Json& label : *sent)
            labels.push_back(stringValue(valueForKey(label, "name")));
    }
    // Holds only what the form decides. The coach's details, votes and members are left out on
    // purpose, since add() writes every key given here over the stored course.
    return Json{{"name", text("courseName")},
                {"courseContent", text("content")},
                {"courseType", platform::intValue(std::string_view(text("courseType")))},
                {"level", platform::intValue(std::string_view(text("courseLevel")))},
                {"isCharge", paid},
                {"price", sampleAmountValue(*cents)},
                {"isExperience", paid && text("isExperience") == "1"},
                {"address", text("address")},
                {"timeDay", text("teaching_day")},
                {"week", text("teaching_week")},
                {"time", text("teaching_time")},
                {"longTime", lessonLength(text("teaching_time"))},
                {"maxNumber", platform::intValue(std::string_view(text("maxNumber")))},
                {"courseLabel", std::move(labels)}};
}

SampleReply OfflineShelf::add(const SampleRequest& request)
{
    // The form is multipart, so the token is read from a part of the body and not from the query.
    const SampleRequest::Part* token = request.part("accessToken");
    const auto account = sampleAccountForToken(token && !token->isFile() ? token->content : std::string());
    if (!account)
        return offlineLoggedOut();
    // Filled in only when courseFields() returns nothing, so it must not be sent otherwise.
    SampleReply refusal;
    auto fields = courseFields(request, refusal);
    if (!fields)
        return refusal;
    const SampleRequest::Part* courseId = request.part("courseId");
    const std::string editedId = courseId && !courseId->isFile() ? courseId->content : std::string();
    const bool hasCover = SampleUploads::jpegPart(request, "img") != nullptr;
    const Json coach = samplePublisher(server_, *account);
    const std::string userId = stringValue(coach["userId"]);
    return store_->change([&](Json& courses) {
        // Points into the list, so nothing may be inserted or erased between setting it and its
        // last use.
        Json* course = nullptr;
        if (!editedId.empty()) {
            for (Json& kept : courses) {
                if (store_->idOf(kept) == editedId && coachOf(kept) == userId)
                    course = &kept;
            }
            // Refused before anything is written. An id that belongs to another coach ends here
            // too, just like an unknown one.
            if (!course)
                return noOfflineCourse();
        } else {
            // The newest first, where the lists start.
            courses.insert(courses.begin(), Json{{"id", SampleStore::newId(server_)},
                               {"published", sampleNowSeconds()},
                               {"coachId", userId},
                               {"coachUserType", coach["userType"]},
                               {"userType", coach["userType"]},
                               {"coachName", coach["name"]},
                               {"coachHeadUrl", coach["headUrl"]},
                               {"coachContent", coach["sign"]},
                               {"coachAddress", coach["address"]},
                               {"coachgreatRate", coach["greatRate"]},
                               {"coachpeopreNum", coach["peopleNum"]},
                               {"coachLabel", Json::array()},
                               {"participants", 0},
                               {"comClassNum", 0},
                               {"greatRate", 0},
                               {"votes", 0},
                               {"members", Json::array()}});
            // Taken after the insert, which moves the elements. A new course has no "imgUrl" yet,
            // so the step below sets one even when the form brought no cover.
            course = &courses[0];
        }
        // A form without a cover keeps the course's.
        if (hasCover || !course->contains("imgUrl"))
            (*fields)["imgUrl"] = uploads_->keepJpeg(request, "img");
        // The details count the places left: the limit less those who have joined.
        (*fields)["peopreNum"] = std::max(0, platform::intValue((*fields)["maxNumber"]) - platform::intValue(valueForKey(*course, "participants")));
        // Overwrites the keys in fields and keeps the others, so an edit leaves the id, members
        // and votes alone. The places left follow the new limit: 20 with 3 joined gives 17, and a
        // limit lowered to 2 gives 0, not -1.
        course->update(*fields);
        return SampleReply::answer(0, editedId.empty() ? "发布成功" : "修改成功", Json{{"id", store_->idOf(*course)}});
    });
}

SampleReply OfflineShelf::remove(const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return offlineLoggedOut();
    const std::string courseId = request.queryValue("courseId");
    return store_->change([&](Json& courses) {
        for (auto course = courses.begin(); course != courses.end(); ++course) {
            if (store_->idOf(*course) == courseId && coachOf(*course) == userId) {
                // The iterator is invalid after this, so the loop must end here.
                courses.erase(course);
                return SampleReply::answer(0, "删除成功");
            }
        }
        return noOfflineCourse();
    });
}

} // namespace

void installSampleOfflinePublished(SampleServer& server)
{
    // Each handler holds a share of the shelf, which keeps it alive after this function returns.
    auto shelf = std::make_shared<OfflineShelf>(server);
    server.setRoute("GET", "/wapi/me/myPublishedCourse", [shelf](const SampleRequest& r) { return shelf->list(r); });
    server.setRoute("POST", "/wapi/outlineCourse/addOutlineCourse", [shelf](const SampleRequest& r) { return shelf->add(r); });
    server.setRoute("GET", "/wapi/show/delOfflineCourse", [shelf](const SampleRequest& r) { return shelf->remove(r); });
}

} // namespace sampleserver
