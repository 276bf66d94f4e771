/*
 * Course lists are answered from a listing built afresh for each request, so a change in either
 * store shows in the next reply. An entry pairs the full course, which decides type, membership
 * and text matches, with the row that is sent. The handlers choose and order rows, then page()
 * cuts out the requested part and fills in the server's address. The keyword proposals stand
 * apart: they come from a file read once at start and are sent whole. One constant CourseLists
 * object serves all the routes.
 */
#include "tools/sampleserver/SampleCourseLists.h"

#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseBook.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleStore.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleVideoStore.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace sampleserver {

namespace {

using platform::Json;
using platform::valueForKey;

// One course with what the lists need of it: its row as the app reads it, and what filters it.
struct Listed {
    // Kept whole beside the row, since the members, "courseType" and the publisher's "userId" are
    // needed for filtering but are not in the row.
    Json course;
    Json row;
    // In seconds, for the newest-first orders. It comes from "time" for a video course and from
    // "published" for an offline one, whose "time" is the teaching time.
    long long published = 0;
};

constexpr double kDay = 86400;

} // namespace

Json sampleVideoRow(const Json& course)
{
    Json row{{"isVideo", true}};
    // "peopreNum" is copied as it stands, while an offline row fills it from the votes; the sort
    // by votes reads it from both kinds of row.
    for (const char* key : {"id", "imgUrl", "name", "level", "price", "isExperience", "longTime", "greatRate", "peopreNum"})
        row[key] = valueForKey(course, key);
    row["isCharge"] = sampleCents(valueForKey(course, "price")).value_or(0) > 0;
    row["content"] = valueForKey(course, "courseContent");
    // Counted from the lessons themselves, so the number follows whatever publishing adds or
    // removes.
    row["videoNum"] = valueForKey(course, "classS").size();
    return row;
}

Json sampleLessonRows(const Json& course)
{
    const long long published = platform::longLongValue(valueForKey(course, "time"));
    Json rows = Json::array();
    int day = 0;
    for (const Json& lesson : valueForKey(course, "classS")) {
        // Raised before use and for every lesson, even one with its own time. With a course
        // published at 1000000, a first lesson without a time gets 1086400 and a third one
        // 1259200, whatever the second one holds.
        ++day;
        const Json& picture = valueForKey(lesson, "imgUrl");
        const Json& time = valueForKey(lesson, "time");
        rows.push_back({{"id", valueForKey(lesson, "classId")},
                        {"name", valueForKey(lesson, "className")},
                        {"imgUrl", picture.is_null() ? valueForKey(course, "imgUrl") : picture},
                        {"time", time.is_null() ? Json(published + static_cast<long long>(day * kDay)) : time},
                        {"videoVu", valueForKey(lesson, "videoVu")}});
    }
    return rows;
}

namespace {

class CourseLists {
public:
    explicit CourseLists(SampleServer& server)
        : server_(server), videos_(SampleVideoStore::of(server)), offline_(SampleStore::of(server, SampleKind::OfflineCourses))
    {
        // Read once, so a later edit of the file needs a new start. A file that holds no array
        // leaves no keywords, and both keyword searches then find nothing.
        keywords_ = server.dataFile("search/keywords.json");
        if (!keywords_.is_array())
            keywords_ = Json::array();
    }

    SampleReply hot(const SampleRequest& request) const;
    SampleReply mine(const SampleRequest& request) const;
    SampleReply lessons(const SampleRequest& request) const;
    SampleReply recommended(const SampleRequest& request) const;
    SampleReply proposals(const SampleRequest& request) const;
    SampleReply search(const SampleRequest& request) const;

private:
    // Every course as it stands now: the video courses, then the offline ones.
    std::vector<Listed> listing() const;
    // The result points into the listing passed in, so the caller must keep that listing in a
    // variable for as long as it uses the result.
    std::vector<const Listed*> filtered(const SampleRequest& request, const std::vector<Listed>& listing) const;
    SampleReply page(const SampleRequest& request, const Json& rows) const;

    SampleServer& server_;
    std::shared_ptr<SampleVideoStore> videos_;
    std::shared_ptr<SampleStore> offline_;
    Json keywords_;
};

std::vector<Listed> CourseLists::listing() const
{
    std::vector<Listed> all;
    // The row and the time are taken before the course is moved into its entry, as nothing can be
    // read from it afterwards.
    for (Json& course : videos_->courses()) {
        Json row = sampleVideoRow(course);
        const long long published = platform::longLongValue(valueForKey(course, "time"));
        all.push_back({std::move(course), std::move(row), published});
    }
    for (Json& course : offline_->all()) {
        Json row = SampleCourseBook::offlineRow(course);
        const long long published = platform::longLongValue(valueForKey(course, "published"));
        all.push_back({std::move(course), std::move(row), published});
    }
    return all;
}

std::vector<const Listed*> CourseLists::filtered(const SampleRequest& request, const std::vector<Listed>& listing) const
{
    const std::string category = request.queryValue("category");
    const std::string type = request.queryValue("type");
    std::vector<const Listed*> found;
    for (const Listed& listed : listing) {
        const bool video = platform::boolValue(listed.row["isVideo"]);
        // Any other category, the empty one included, keeps both kinds.
        if ((category == "1" && !video) || (category == "2" && video))
            continue;
        if (!type.empty() && platform::stringValue(valueForKey(listed.course, "courseType")) != type)
            continue;
        found.push_back(&listed);
    }
    // The sort is stable and compares strictly in both directions, so equal courses keep the
    // listing's order, video courses first. Votes of 5, 9 and 5 come out as 9, the first 5, then
    // the second 5.
    auto by = [&found](auto key, bool descending) {
        std::stable_sort(found.begin(), found.end(), [&](const Listed* a, const Listed* b) {
            return descending ? key(*a) > key(*b) : key(*a) < key(*b);
        });
    };
    // Codes other than 2 to 5 leave the listing's order alone. For the cheapest first, a price
    // that is no amount sorts as 0, among the free courses.
    const std::string screening = request.queryValue("screening");
    if (screening == "2")
        by([](const Listed& l) { return platform::intValue(l.row["peopreNum"]); }, true);
    else if (screening == "3")
        by([](const Listed& l) { return platform::doubleValue(l.row["greatRate"]); }, true);
    else if (screening == "4")
        by([](const Listed& l) { return sampleCents(l.row["price"]).value_or(0); }, false);
    else if (screening == "5")
        by([](const Listed& l) { return l.published; }, true);
    return found;
}

SampleReply CourseLists::page(const SampleRequest& request, const Json& rows) const
{
    // The page is cut first, so links are filled in only for the rows that are sent.
    return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
}

SampleReply CourseLists::hot(const SampleRequest& request) const
{
    // Held in a variable because filtered() returns pointers into it.
    const std::vector<Listed> all = listing();
    Json rows = Json::array();
    for (const Listed* listed : filtered(request, all))
        rows.push_back(listed->row);
    return page(request, rows);
}

SampleReply CourseLists::mine(const SampleRequest& request) const
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    const std::vector<Listed> all = listing();
    Json rows = Json::array();
    for (const Listed* listed : filtered(request, all)) {
        // Membership is tested on the full course, and before paging, so that pages are counted
        // over the user's own courses only.
        if (!SampleCourseBook::isMember(userId, listed->course))
            continue;
        // A copy, since "lookNum" belongs to this user's reply and the listing is constant. Only
        // video rows get it.
        Json row = listed->row;
        if (platform::boolValue(row["isVideo"]))
            row["lookNum"] = sampleWatchedLessons(userId, listed->course);
        rows.push_back(std::move(row));
    }
    return page(request, rows);
}

SampleReply CourseLists::lessons(const SampleRequest& request) const
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return SampleReply::answer(5, "登录已失效，请重新登录");
    const std::vector<Listed> all = listing();
    std::vector<const Listed*> own;
    for (const Listed& listed : all) {
        if (platform::boolValue(listed.row["isVideo"]) && platform::stringValue(valueForKey(listed.course, "userId")) == userId)
            own.push_back(&listed);
    }
    // Courses are sorted here rather than lessons, so the lessons of one course stay together in
    // their own order.
    std::stable_sort(own.begin(), own.end(), [](const Listed* a, const Listed* b) {
        return a->published > b->published;
    });
    Json rows = Json::array();
    for (const Listed* listed : own) {
        for (Json& lesson : sampleLessonRows(listed->course))
            rows.push_back(std::move(lesson));
    }
    // Paging counts lessons, so a page may begin in the middle of a course.
    return page(request, rows);
}

SampleReply CourseLists::recommended(const SampleRequest& request) const
{
    const std::string interest = request.queryValue("interestId");
    Json matching = Json::array();
    Json others = Json::array();
    // Each course goes to one of two arrays and the second is appended to the first. With interest
    // 2, courses of types 1, 2, 3, 2 come out as 2, 2, 1, 3, so none is dropped and each group
    // keeps the listing's order.
    for (const Listed& listed : listing())
        (platform::stringValue(valueForKey(listed.course, "courseType")) == interest ? matching : others).push_back(listed.row);
    for (Json& row : others)
        matching.push_back(std::move(row));
    return page(request, matching);
}

SampleReply CourseLists::proposals(const SampleRequest& request) const
{
    const std::string typed = request.queryValue("keyword");
    Json found = Json::array();
    for (const Json& keyword : keywords_) {
        // A plain search that minds upper and lower case. Empty text is found in every name, so an
        // empty keyword proposes them all.
        if (platform::stringValue(valueForKey(keyword, "keywordName")).find(typed) != std::string::npos)
            found.push_back(keyword);
    }
    return SampleReply::answer(0, "成功", std::move(found));
}

SampleReply CourseLists::search(const SampleRequest& request) const
{
    std::string keyword = request.queryValue("keyword");
    // A chosen proposal takes precedence over typed text, which is then ignored.
    if (const std::string keywordId = request.queryValue("keywordId"); !keywordId.empty()) {
        const auto chosen = std::find_if(keywords_.begin(), keywords_.end(), [&](const Json& entry) {
            return platform::stringValue(valueForKey(entry, "keywordId")) == keywordId;
        });
        // An unknown id must end here with an empty page: going on with an empty keyword would
        // match every course.
        if (chosen == keywords_.end())
            return page(request, Json::array());
        keyword = platform::stringValue(valueForKey(*chosen, "keywordName"));
    }
    Json rows = Json::array();
    for (const Listed& listed : listing()) {
        for (const char* key : {"name", "courseContent"}) {
            if (platform::stringValue(valueForKey(listed.course, key)).find(keyword) != std::string::npos) {
                rows.push_back(listed.row);
                // Stops at the first field that matches, so a course with the text in both its
                // name and its introduction is listed once.
                break;
            }
        }
    }
    return page(request, rows);
}

} // namespace

void installSampleCourseLists(SampleServer& server)
{
    auto lists = std::make_shared<const CourseLists>(server);
    // Each route holds its own share of the lists, which keeps them alive after this function
    // returns. The server is held by reference and must outlive the lists.
    auto route = [&server, lists](const char* path, SampleReply (CourseLists::*handler)(const SampleRequest&) const) {
        server.setRoute("GET", path, [lists, handler](const SampleRequest& request) { return (lists.get()->*handler)(request); });
    };
    route("/wapi/hot/course", &CourseLists::hot);
    route("/wapi/me/myCourse", &CourseLists::mine);
    route("/wapi/me/ClassList", &CourseLists::lessons);
    route("/wapi/privateCustom/CourseDataList", &CourseLists::recommended);
    route("/wapi/search/schKeyword", &CourseLists::proposals);
    route("/wapi/search/schCourse", &CourseLists::search);
}

} // namespace sampleserver
