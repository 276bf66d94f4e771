/*
 * Keeps the video courses that coaches and venues publish, answering the routes that list, add,
 * edit and delete courses and their lessons. One Shelf is built at installation and shared by the
 * route closures. The changing routes and the lesson list pass through asPublisher, which turns
 * the token into an account and refuses before the action runs; the course list checks only that
 * the token has a user. Form values are checked first, then the courses are searched and altered
 * inside a callback given to the store's change, where a course is found by its id and its owner
 * together.
 */
#include "tools/sampleserver/SamplePublishedCourses.h"

#include "platform/foundation/Text.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCoaches.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleRequest.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUploads.h"
#include "tools/sampleserver/SampleVideoStore.h"
#include "tools/sampleserver/SampleWallet.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace sampleserver {

namespace {

using platform::Json;
using platform::stringValue;
using platform::valueForKey;

SampleReply publisherNotLoggedIn() { return SampleReply::answer(5, "登录已失效，请重新登录"); }
SampleReply noOwnCourse() { return SampleReply::answer(31, "课程不存在"); }
SampleReply badCourseForm() { return SampleReply::answer(4, "课程参数不正确"); }

std::string publishedIdOf(const Json& value) { return stringValue(valueForKey(value, "id")); }

std::string userIdOf(const SampleAccount& account) { return stringValue(valueForKey(account.userInfo, "userId")); }

// Empty text counts as blank too, since all_of is true for an empty range. The unsigned char
// parameter matters because the titles are UTF-8 and isspace is undefined for negative values.
bool isBlankValue(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// A multipart value, or else a query value: the forms send the token as a part.
std::string formValueOf(const SampleRequest& request, std::string_view name)
{
    // A text part that is present wins even when it is empty; the query is read only when the part
    // is missing or is a file.
    if (const SampleRequest::Part* part = request.part(name); part && !part->isFile())
        return part->content;
    return request.queryValue(name);
}

// The state behind the routes. Its actions share one signature, so that asPublisher can call
// whichever one a route names.
class Shelf {
public:
    explicit Shelf(SampleServer& server)
        : server_(server), store_(SampleVideoStore::of(server)), uploads_(SampleUploads::of(server))
    {
        // Read once, at construction, so a later change of the data file does not reach this
        // Shelf. Anything but an array becomes an empty list, and then courseFields finds no type
        // and refuses each form.
        const Json types = server.dataFile("wapi/videoCourse/courseType.json");
        types_ = valueForKey(types, "data").is_array() ? valueForKey(types, "data") : Json::array();
    }

    // What a coach or venue asks: the account of the request's token.
    using PublisherAction = SampleReply (Shelf::*)(const SampleRequest& request, const SampleAccount& publisher);
    // The action for the publisher of the request, or the refusal of anyone else.
    SampleReply asPublisher(const SampleRequest& request, PublisherAction action);

    SampleReply myCourses(const SampleRequest& request);
    SampleReply addCourse(const SampleRequest& request, const SampleAccount& publisher);
    SampleReply deleteCourse(const SampleRequest& request, const SampleAccount& publisher);
    SampleReply lessons(const SampleRequest& request, const SampleAccount& publisher);
    SampleReply deleteLesson(const SampleRequest& request, const SampleAccount& publisher);
    SampleReply addLesson(const SampleRequest& request, const SampleAccount& publisher);

private:
    // The user's course of the id among the store's courses; null for none.
    static Json* ownCourse(Json& courses, const std::string& userId, const std::string& courseId);
    // What the form says of the course, or the refusal.
    std::optional<Json> courseFields(const SampleRequest& request, SampleReply& refusal) const;

    // Held by reference, so the server must outlive each call to the Shelf.
    SampleServer& server_;
    std::shared_ptr<SampleVideoStore> store_;
    std::shared_ptr<SampleUploads> uploads_;
    Json types_;
    // Raised only inside addLesson's change callback. It starts at 0 for each Shelf, and the id is
    // 50000 plus the raised count, so the first lesson made gets "50001".
    int madeLessons_ = 0;
};

// The token is settled before the type: a token without an account is answered with 5, a known
// account of the wrong type with 3. Actions can therefore count on a publisher of type 1 or 2.
SampleReply Shelf::asPublisher(const SampleRequest& request, PublisherAction action)
{
    const auto account = sampleAccountForToken(formValueOf(request, "accessToken"));
    if (!account)
        return publisherNotLoggedIn();
    if (account->type != 1 && account->type != 2)
        return SampleReply::answer(3, "只有教练和场馆可以发布课程");
    // The account is a local of this call, so an action must not keep the reference after it
    // returns.
    return (this->*action)(request, *account);
}

// A course of another user gives the same null as a missing one, so callers answer both alike. The
// pointer leads into the given array and holds only until that array grows, shrinks or goes away.
Json* Shelf::ownCourse(Json& courses, const std::string& userId, const std::string& courseId)
{
    for (Json& course : courses) {
        if (publishedIdOf(course) == courseId && stringValue(valueForKey(course, "userId")) == userId)
            return &course;
    }
    return nullptr;
}

// Reads the values first and then tests them in a fixed order, so a form with several mistakes is
// refused for the first one only. The refusal is written just when the result is empty. Nothing is
// stored here, and the cover is only checked for, not kept.
std::optional<Json> Shelf::courseFields(const SampleRequest& request, SampleReply& refusal) const
{
    const std::string typeId = formValueOf(request, "courseType");
    // Ids are compared as text, since the form sends text. The iterator is dereferenced further
    // down, which the test against end() at the head of the chain makes possible.
    const auto type = std::find_if(types_.begin(), types_.end(), [&](const Json& entry) { return publishedIdOf(entry) == typeId; });
    const auto level = sampleWholeNumber(formValueOf(request, "courseLevel"));
    // Only digits are accepted, so "-1" gives no value and the check below needs just the upper
    // bound: serial is 0 or 1.
    const auto serial = sampleWholeNumber(formValueOf(request, "courseSerial"));
    const bool charged = formValueOf(request, "isCharge") == "1";
    // A free course costs 0 cents and its "price" is not even read. A charged one must give an
    // amount above 0, so a charged price of 0 is refused below.
    const auto cents = charged ? sampleCents(Json(formValueOf(request, "price"))) : std::optional<long long>(0);
    Json lists;
    // Text that does not parse becomes null, which then fails the is_array checks together with
    // values of another shape.
    for (const char* name : {"label", "target", "adapt"})
        lists[name] = platform::parseJson(formValueOf(request, name)).value_or(Json());
    if (type == types_.end())
        refusal = SampleReply::answer(4, "请选择课程分类");
    else if (isBlankValue(formValueOf(request, "courseName")))
        refusal = SampleReply::answer(4, "请输入课程标题");
    else if (isBlankValue(formValueOf(request, "content")))
        refusal = SampleReply::answer(4, "请输入课程简介");
    else if (!level || *level < 1 || *level > 3 || !serial || *serial > 1 || !lists["label"].is_array() ||
             !lists["target"].is_array() || !lists["adapt"].is_array())
        refusal = badCourseForm();
    else if (!cents || (charged && *cents <= 0))
        refusal = SampleReply::answer(4, "课程价格不正确");
    else if (!SampleUploads::jpegPart(request, "img"))
        refusal = SampleReply::answer(4, "请上传课程封面");
    else {
        // Only a charged course can have a trial. Otherwise timeProved is set to null on purpose:
        // addCourse merges that null over an older value and then removes the key.
        const bool trial = charged && formValueOf(request, "isProved") == "1";
        Json fields{{"name", formValueOf(request, "courseName")},
                    {"courseContent", formValueOf(request, "content")},
                    {"level", *level},
                    {"courseType", platform::intValue(valueForKey(*type, "id"))},
                    {"courseTypeName", valueForKey(*type, "name")},
                    {"courseSerial", *serial},
                    {"price", sampleAmountValue(*cents)},
                    {"isExperience", trial},
                    {"timeProved", trial ? Json(platform::intValue(std::string_view(formValueOf(request, "timeProved")))) : Json()}};
        // The names must be collected before the loop below moves the label list into the fields.
        Json names = Json::array();
        for (const Json& label : lists["label"])
            names.push_back(valueForKey(label, "name"));
        fields["courseLabel"] = std::move(names);
        for (const char* name : {"label", "target", "adapt"})
            fields[name] = std::move(lists[name]);
        return fields;
    }
    return std::nullopt;
}

// Takes any user with a valid token, without the type check of asPublisher; someone who owns no
// course gets an empty page.
SampleReply Shelf::myCourses(const SampleRequest& request)
{
    const std::string userId = sampleUserOf(request);
    if (userId.empty())
        return publisherNotLoggedIn();
    std::vector<Json> own;
    for (Json& course : store_->courses()) {
        if (stringValue(valueForKey(course, "userId")) == userId)
            own.push_back(std::move(course));
    }
    // The sort is stable, so courses published in the same second keep the store's order between
    // them.
    std::stable_sort(own.begin(), own.end(), [](const Json& a, const Json& b) {
        return platform::longLongValue(valueForKey(a, "time")) > platform::longLongValue(valueForKey(b, "time"));
    });
    Json rows = Json::array();
    for (const Json& course : own) {
        Json row = sampleVideoRow(course);
        // Adds what the edit form needs to the ordinary row. The contains check comes first
        // because the course is const and a missing key cannot be added by reading it; a course
        // without timeProved has none copied.
        for (const char* key : {"courseType", "courseTypeName", "courseSerial", "label", "target", "adapt", "timeProved"}) {
            if (course.contains(key))
                row[key] = course[key];
        }
        rows.push_back(std::move(row));
    }
    // The page is cut first, so withBaseUrl works on the rows being sent and not on the whole
    // list.
    return SampleReply::answer(0, "成功", server_.withBaseUrl(request.page(rows)));
}

// Publishes a new course or, when the form names a courseId, edits that one. The form is checked
// before the store is touched, so a refused form changes nothing.
SampleReply Shelf::addCourse(const SampleRequest& request, const SampleAccount& publisher)
{
    SampleReply refusal;
    auto fields = courseFields(request, refusal);
    if (!fields)
        return refusal;
    const std::string userId = userIdOf(publisher);
    const std::string editedId = formValueOf(request, "courseId");
    // The course's card shows its publisher as the coach and venue lists do.
    const Json coach = samplePublisher(server_, publisher);
    return store_->change([&](Json& courses) {
        Json* course = nullptr;
        if (!editedId.empty()) {
            course = ownCourse(courses, userId, editedId);
            if (!course)
                return noOwnCourse();
        } else {
            const std::string id = SampleStore::newId(server_);
            // These are the values the form does not carry. An edit skips this branch and so keeps
            // the course's id, time, figures and lessons.
            courses.push_back({{"id", id},
                               {"time", sampleNowSeconds()},
                               {"userId", userId},
                               {"userType", publisher.type},
                               {"coachName", valueForKey(coach, "name")},
                               {"coachHeadUrl", valueForKey(coach, "headUrl")},
                               {"longTime", "0分钟"},
                               {"greatRate", 0},
                               {"peopreNum", 0},
                               {"participants", 0},
                               {"members", Json::array()},
                               {"shareUrl", "{{server}}/wapi/shareData/course?courseId=" + id},
                               {"classS", Json::array()}});
            // Taken after push_back, since growing the array may move its elements.
            course = &courses.back();
        }
        // The cover is kept only now, when the course is known to exist, so an edit of an unknown
        // course leaves no picture behind. courseFields has already made sure that the "img" part
        // is there.
        fields->update(Json{{"imgUrl", uploads_->keepJpeg(request, "img")}});
        // Overwrites just the keys the form gave, so classS and the other values set at creation
        // survive an edit.
        course->update(*fields);
        // If a trial course with timeProved 60 is edited to be free, the merge has put null over
        // the 60, and here the key goes altogether.
        if (valueForKey(*course, "timeProved").is_null())
            course->erase("timeProved");
        return SampleReply::answer(0, editedId.empty() ? "发布成功" : "修改成功", Json{{"id", publishedIdOf(*course)}});
    });
}

SampleReply Shelf::deleteCourse(const SampleRequest& request, const SampleAccount& publisher)
{
    const std::string userId = userIdOf(publisher);
    return store_->change([&](Json& courses) {
        const Json* course = ownCourse(courses, userId, request.queryValue("courseId"));
        if (!course)
            return noOwnCourse();
        // Turns the pointer back into a position: for the third course the difference is 2, so
        // begin() + 2 is erased. Its lessons go with it, as they are stored inside the course.
        courses.erase(courses.begin() + (course - &courses[0]));
        return SampleReply::answer(0, "删除成功");
    });
}

// Only reads, yet goes through change so that the rows are built while the pointer from ownCourse
// is still good. A null result stands for a course that is not the user's.
SampleReply Shelf::lessons(const SampleRequest& request, const SampleAccount& publisher)
{
    const Json rows = store_->change([&](Json& courses) {
        const Json* course = ownCourse(courses, userIdOf(publisher), request.queryValue("courseId"));
        return course ? sampleLessonRows(*course) : Json();
    });
    return rows.is_null() ? noOwnCourse() : SampleReply::answer(0, "成功", server_.withBaseUrl(rows));
}

// The request names no course, so the lessons of each course the user owns are searched until one
// matches.
SampleReply Shelf::deleteLesson(const SampleRequest& request, const SampleAccount& publisher)
{
    const std::string userId = userIdOf(publisher);
    const std::string classId = request.queryValue("classId");
    return store_->change([&](Json& courses) {
        for (Json& course : courses) {
            // The owner is tested before any lesson is looked at, so another user's classId ends
            // in "not found". Without the contains check, the [] below would add an empty classS
            // to a course that has none.
            if (stringValue(valueForKey(course, "userId")) != userId || !course.contains("classS"))
                continue;
            Json& lessons = course["classS"];
            for (auto lesson = lessons.begin(); lesson != lessons.end(); ++lesson) {
                if (stringValue(valueForKey(*lesson, "classId")) == classId) {
                    // Erasing invalidates the iterator, so the loop must be left at once.
                    lessons.erase(lesson);
                    return SampleReply::answer(0, "删除成功");
                }
            }
        }
        return SampleReply::answer(32, "课时不存在");
    });
}

// The title, video and cover are checked before the store is touched. The course comes last,
// inside the callback, and before the picture is kept, so an unknown course leaves no file behind.
SampleReply Shelf::addLesson(const SampleRequest& request, const SampleAccount& publisher)
{
    const std::string videoVu = formValueOf(request, "videoVu");
    // Points into the request's own parts, so it is good only as long as the request is.
    const SampleRequest::Part* cover = SampleUploads::jpegPart(request, "img");
    if (isBlankValue(formValueOf(request, "className")))
        return SampleReply::answer(4, "请输入课时标题");
    // The empty id is ruled out first, so cloudVideoPath is asked only about an id that was really
    // sent.
    if (videoVu.empty() || server_.cloudVideoPath(videoVu).empty())
        return SampleReply::answer(33, "视频不存在");
    if (!cover)
        return SampleReply::answer(4, "请上传课时封面");
    return store_->change([&](Json& courses) {
        Json* course = ownCourse(courses, userIdOf(publisher), formValueOf(request, "courseId"));
        if (!course)
            return noOwnCourse();
        // The video is on the lesson cloud: players take it from there by its id.
        (*course)["classS"].push_back({{"classId", std::to_string(50000 + ++madeLessons_)},
                                       {"className", formValueOf(request, "className")},
                                       {"content", formValueOf(request, "content")},
                                       {"times", platform::intValue(std::string_view(formValueOf(request, "time")))},
                                       {"isLS", true},
                                       {"videoVu", videoVu},
                                       {"videoId", formValueOf(request, "videoId")},
                                       {"imgUrl", uploads_->keep("picture", *cover, "image/jpeg", "jpeg")},
                                       {"time", sampleNowSeconds()}});
        return SampleReply::answer(0, "发布成功");
    });
}

} // namespace

void installSamplePublishedCourses(SampleServer& server)
{
    // Each route's closure holds a share of this pointer, so the Shelf lives as long as the routes
    // do.
    auto shelf = std::make_shared<Shelf>(server);
    auto route = [&server, shelf](const char* method, const char* path, SampleReply (Shelf::*handler)(const SampleRequest&)) {
        server.setRoute(method, path, [shelf, handler](const SampleRequest& request) { return (shelf.get()->*handler)(request); });
    };
    // Binds the action to asPublisher instead of calling it directly; a route that changes courses
    // belongs here, or its handler would run without the account check.
    auto publisherRoute = [&server, shelf](const char* method, const char* path, Shelf::PublisherAction action) {
        server.setRoute(method, path, [shelf, action](const SampleRequest& request) { return shelf->asPublisher(request, action); });
    };
    route("GET", "/wapi/videoCourse/MyVideoList", &Shelf::myCourses);
    publisherRoute("POST", "/wapi/videoCourse/addCourse", &Shelf::addCourse);
    publisherRoute("GET", "/wapi/show/delCourse", &Shelf::deleteCourse);
    publisherRoute("GET", "/wapi/videoCourse/MyClassList", &Shelf::lessons);
    publisherRoute("GET", "/wapi/videoCourse/remClass", &Shelf::deleteLesson);
    publisherRoute("POST", "/wapi/videoCourse/addClass", &Shelf::addLesson);
}

} // namespace sampleserver
