/*
 * Publishes, edits and deletes video courses and lessons through the sample server's forms and
 * checks what the lists, details, search and reviews then show. The fixture logs in a person, a
 * coach and a venue, so that a change by one user can be tried or looked at by another. course
 * fills in a complete form that a test alters where it matters, and post sends it as multipart
 * text, picture included. mine, lessons and listed fetch the result by separate requests, so a
 * change is judged by what the server answers afterwards. The server chooses the ids of new
 * courses, and tests have to take them from its replies.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SamplePublishedCourses.h"
#include "tools/sampleserver/SampleReviews.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleUserDetails.h"
#include "tools/sampleserver/SampleUserLists.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Image.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;
// Text parts; a value of "<jpeg>" goes as a JPEG file.
using FormParts = std::vector<std::pair<std::string, std::string>>;

// The publishing side of the sample server, as the course and lesson forms meet it.
class SamplePublishedCoursesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reviews, user lists and user details are not installed here but by the one test that
        // needs them.
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server);
        sampleserver::installSampleVideoCourses(server);
        sampleserver::installSamplePublishedCourses(server);
        sampleserver::installSampleCourseLists(server);
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
        venueToken = harness.logIn(SampleUser::Venue);
    }

    Json post(const std::string& path, const FormParts& parts)
    {
        // Each part opens with -- and this boundary, so the text must not occur in a value or
        // picture; the server would split the part there.
        const std::string boundary = "----qxtestboundary";
        std::string body;
        for (const auto& [name, value] : parts) {
            // A part named a with the value b becomes the delimiter line, the Content-Disposition
            // line with name="a", an empty line and then b. The empty line is what separates
            // headers from content.
            body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"";
            if (value == "<jpeg>") {
                // The filename marks the part as a file. The picture's bytes go in as they are,
                // and the line break after them belongs to the next delimiter, so the server can
                // store exactly what was sent, which a test below compares.
                body += "; filename=\"" + name + ".jpeg\"\r\nContent-Type: image/jpeg\r\n\r\n" +
                        platform::Image::solidColor(platform::Color::redColor(), {8, 8})->jpegData(0.5) + "\r\n";
            } else {
                body += "\r\n\r\n" + value + "\r\n";
            }
        }
        // The closing delimiter has two more dashes at its end; without them the body counts as
        // cut short.
        body += "--" + boundary + "--\r\n";
        return harness.post(path, body, "multipart/form-data; boundary=" + boundary);
    }
    // The course form's parts; extra ones replace those of their name or else come after them.
    static FormParts course(const std::string& token, const std::string& name, const FormParts& extra = {})
    {
        // The defaults make a free course of type 3 that the server accepts from a coach as it
        // stands. Lists such as label travel as JSON text.
        FormParts parts{{"accessToken", token}, {"courseType", "3"}, {"courseLevel", "2"}, {"courseSerial", "1"},
                    {"courseName", name}, {"content", "从起势练起"}, {"label", R"([{"id":1,"name":"减脂"}])"},
                    {"target", "[]"}, {"adapt", "[]"}, {"isCharge", "0"}};
        for (const auto& part : extra) {
            // Looks for the first part of the same name. {"isCharge", "1"} overwrites the default
            // "0" in place, while {"price", "12.5"} has no default and is appended.
            auto same = std::find_if(parts.begin(), parts.end(), [&](const auto& given) { return given.first == part.first; });
            if (same != parts.end())
                same->second = part.second;
            else
                parts.push_back(part);
        }
        // Two parts share the name img: a blank one and then the picture. They are added after the
        // loop, so extra cannot replace them, and a form without a cover has to be written out in
        // full.
        parts.push_back({"img", " "});
        parts.push_back({"img", "<jpeg>"});
        return parts;
    }
    Json mine(const std::string& token)
    {
        // One page of 20 is enough, as no test here gives a publisher more than four courses.
        const Json reply = harness.get("/wapi/videoCourse/MyVideoList", {{"accessToken", token}, {"page", "1"}, {"pageSize", "20"}});
        EXPECT_EQ(reply["errcode"], 0) << reply.dump();
        return reply["data"]["pageList"];
    }
    // Hands back the whole reply and not just the rows, because tests also look at the errcode of
    // a refusal.
    Json lessons(const std::string& token, const std::string& courseId)
    {
        return harness.get("/wapi/videoCourse/MyClassList", {{"accessToken", token}, {"courseId", courseId}});
    }
    // A paged list's first page of 50 rows.
    Json listed(const std::string& path, const std::string& token)
    {
        // Tests also look for ids that must be gone, so the page has to be large enough for the
        // whole list; a row on a second page would pass for deleted.
        const Json reply = harness.get(path, {{"accessToken", token}, {"page", "1"}, {"pageSize", "50"}});
        EXPECT_EQ(reply["errcode"], 0) << path << " " << reply.dump();
        return reply["data"]["pageList"];
    }
    // The name the row of the id has in the rows; empty when no row has it.
    static std::string nameOf(const Json& rows, const std::string& id, const char* idKey = "id")
    {
        for (const Json& row : rows) {
            if (platform::stringValue(row[idKey]) == id)
                return platform::stringValue(row["name"]);
        }
        return {};
    }
    static std::vector<std::string> values(const Json& rows, const char* key)
    {
        std::vector<std::string> out;
        for (const Json& row : rows)
            out.push_back(platform::stringValue(row[key]));
        return out;
    }

    SampleServerHarness harness;
    sampleserver::SampleServer& server = harness.server();
    std::string personToken;
    std::string coachToken;
    std::string venueToken;
};

TEST_F(SamplePublishedCoursesTest, EachPublisherListsOnlyTheirOwnCourses)
{
    const auto coach = values(mine(coachToken), "id");
    EXPECT_EQ(std::set<std::string>(coach.begin(), coach.end()), (std::set<std::string>{"1033", "1034", "1035"}));
    const auto venue = values(mine(venueToken), "id");
    EXPECT_EQ(std::set<std::string>(venue.begin(), venue.end()), (std::set<std::string>{"1021", "1022", "1023"}));
    // The form is complete and the token valid, yet a person may not publish: 3 is about the kind
    // of user, 5 below about a token nobody has.
    EXPECT_EQ(post("/wapi/videoCourse/addCourse", course(personToken, "个人课程"))["errcode"], 3);
    EXPECT_EQ(harness.get("/wapi/videoCourse/MyVideoList", {{"accessToken", "nobody"}})["errcode"], 5);
}

TEST_F(SamplePublishedCoursesTest, ANewCourseComesFirstAsSentAndAnEditReplacesIt)
{
    // Overwrites isCharge and appends the rest. Some come back under other names: isProved "1" is
    // read as isExperience true, while timeProved "60" keeps its name and becomes a number.
    const Json added = post("/wapi/videoCourse/addCourse",
                            course(coachToken, "太极入门", {{"isCharge", "1"}, {"price", "12.5"}, {"isProved", "1"}, {"timeProved", "60"}}));
    ASSERT_EQ(added["errcode"], 0) << added.dump();
    EXPECT_EQ(added["message"], "发布成功");
    const std::string id = platform::stringValue(added["data"]["id"]);
    Json rows = mine(coachToken);
    ASSERT_EQ(rows.size(), 4u);
    // A reference into rows, so it must not be used once rows is assigned again after the edit;
    // from there on rows[0] is read directly.
    const Json& row = rows[0];
    EXPECT_EQ(platform::stringValue(row["id"]), id);
    EXPECT_EQ(row["name"], "太极入门");
    EXPECT_EQ(row["content"], "从起势练起");
    EXPECT_EQ(row["level"], 2);
    EXPECT_EQ(row["courseType"], 3);
    // Not part of the form: the server supplies the name for courseType 3 itself.
    EXPECT_EQ(row["courseTypeName"], "太极拳");
    EXPECT_EQ(row["courseSerial"], 1);
    EXPECT_EQ(row["label"], Json::parse(R"([{"id":1,"name":"减脂"}])"));
    EXPECT_EQ(row["price"], 12.5);
    EXPECT_EQ(row["isCharge"], true);
    EXPECT_EQ(row["isExperience"], true);
    EXPECT_EQ(row["timeProved"], 60);
    EXPECT_EQ(row["videoNum"], 0);
    const std::string cover = platform::stringValue(row["imgUrl"]);
    ASSERT_TRUE(cover.starts_with(harness.url("/uploads/"))) << cover;

    // The same form with a courseId edits. It goes without price, isProved and timeProved, and the
    // old timeProved has to be gone afterwards: an edit replaces the course rather than merging
    // into it.
    const Json edited = post("/wapi/videoCourse/addCourse", course(coachToken, "太极入门二", {{"courseId", id}}));
    ASSERT_EQ(edited["errcode"], 0) << edited.dump();
    EXPECT_EQ(edited["message"], "修改成功");
    rows = mine(coachToken);
    ASSERT_EQ(rows.size(), 4u) << "replaced, not added";
    EXPECT_EQ(platform::stringValue(rows[0]["id"]), id);
    EXPECT_EQ(rows[0]["name"], "太极入门二");
    EXPECT_EQ(rows[0]["isCharge"], false);
    EXPECT_FALSE(rows[0].contains("timeProved"));

    const Json details = harness.get("/wapi/details/detCourse", {{"accessToken", personToken}, {"courseId", id}});
    ASSERT_EQ(details["errcode"], 0) << details.dump();
    EXPECT_EQ(details["data"]["name"], "太极入门二");
    // The details give labels as bare names, where the list gives objects with id and name.
    EXPECT_EQ(details["data"]["courseLabel"], Json::array({"减脂"}));

    EXPECT_EQ(post("/wapi/videoCourse/addCourse", course(coachToken, "别人的课", {{"courseId", "1021"}}))["errcode"], 31)
        << "the venue's course is not the coach's to edit";
}

TEST_F(SamplePublishedCoursesTest, AFormMissingWhatACourseNeedsAddsNothing)
{
    // Each case spoils one thing in the form, which its name tells. All are refused with the same
    // code 4, so the name in the failure message is what tells them apart.
    struct Case {
        const char* name;
        FormParts parts;
    } cases[] = {
        {"unknown category", course(coachToken, "a", {{"courseType", "99"}})},
        {"blank name", course(coachToken, "  ")},
        {"charged for nothing", course(coachToken, "a", {{"isCharge", "1"}, {"price", "0"}})},
        {"price no amount", course(coachToken, "a", {{"isCharge", "1"}, {"price", "abc"}})},
        {"labels no list", course(coachToken, "a", {{"label", "减脂"}})},
        {"no cover", FormParts{{"accessToken", coachToken}, {"courseType", "3"}, {"courseLevel", "1"}, {"courseSerial", "1"},
                           {"courseName", "a"}, {"content", "b"}, {"label", "[]"}, {"target", "[]"}, {"adapt", "[]"},
                           {"isCharge", "0"}, {"img", " "}}},
    };
    for (const Case& c : cases) {
        const Json reply = post("/wapi/videoCourse/addCourse", c.parts);
        EXPECT_EQ(reply["errcode"], 4) << c.name << " " << reply.dump();
    }
    EXPECT_EQ(mine(coachToken).size(), 3u);
}

TEST_F(SamplePublishedCoursesTest, LessonsOfACloudVideoComeAndGoAndCoursesToo)
{
    Json listed = lessons(coachToken, "1033");
    ASSERT_EQ(listed["errcode"], 0);
    ASSERT_EQ(listed["data"].size(), 3u);
    EXPECT_EQ(lessons(coachToken, "1021")["errcode"], 31) << "someone else's course";

    // The order counts: the test below swaps the video by position, index 6 being videoVu. Empty
    // content is accepted for a lesson.
    const FormParts lesson{{"accessToken", coachToken}, {"img", " "},         {"className", "起势"}, {"content", ""},
                       {"courseId", "1033"},    {"time", "8"},        {"videoVu", "3b9ac90211"},
                       {"videoId", "80001"},    {"img", "<jpeg>"}};
    ASSERT_EQ(post("/wapi/videoCourse/addClass", lesson)["errcode"], 0);
    listed = lessons(coachToken, "1033");
    ASSERT_EQ(listed["data"].size(), 4u);
    // New lessons go to the end, here index 3 after the three sample ones, while new courses go to
    // the front of their list. The reference points into listed, which must stay unchanged while
    // it is in use.
    const Json& added = listed["data"][3];
    EXPECT_EQ(added["name"], "起势");
    EXPECT_EQ(added["videoVu"], "3b9ac90211");
    EXPECT_TRUE(platform::stringValue(added["imgUrl"]).starts_with(harness.url("/uploads/")));
    // The form sent 8 as time, so the value here is set by the server and is not the one sent.
    EXPECT_GT(platform::longLongValue(added["time"]), 1700000000);

    FormParts unknown = lesson;
    unknown[6].second = "ffffffffff";
    EXPECT_EQ(post("/wapi/videoCourse/addClass", unknown)["errcode"], 33) << "no such video in the cloud";

    const std::string classId = platform::stringValue(added["id"]);
    // A lesson in someone else's course is refused with 32, the course itself with 31. The refused
    // attempt has to come first, since the owner's request removes the lesson.
    EXPECT_EQ(harness.get("/wapi/videoCourse/remClass", {{"accessToken", venueToken}, {"classId", classId}})["errcode"], 32);
    EXPECT_EQ(harness.get("/wapi/videoCourse/remClass", {{"accessToken", coachToken}, {"classId", classId}})["errcode"], 0);
    EXPECT_EQ(lessons(coachToken, "1033")["data"].size(), 3u);

    EXPECT_EQ(harness.get("/wapi/show/delCourse", {{"accessToken", venueToken}, {"courseId", "1033"}})["errcode"], 31);
    EXPECT_EQ(harness.get("/wapi/show/delCourse", {{"accessToken", coachToken}, {"courseId", "1033"}})["errcode"], 0);
    EXPECT_EQ(mine(coachToken).size(), 2u);
    // A deleted course gets the same 31 as one that is someone else's.
    EXPECT_EQ(harness.get("/wapi/details/detCourse", {{"accessToken", coachToken}, {"courseId", "1033"}})["errcode"], 31);
}

TEST_F(SamplePublishedCoursesTest, WhatACoachPublishesShowsInEveryListAndDetail)
{
    // 1035 is the coach's course that the person has joined; 1034 another of the coach's.
    ASSERT_EQ(post("/wapi/videoCourse/addCourse", course(coachToken, "散打新编", {{"courseId", "1035"}}))["errcode"], 0);
    // Edit, deletion and addition come before the lists are read, so the lists have to follow the
    // current courses and not the sample data as installed.
    ASSERT_EQ(harness.get("/wapi/show/delCourse", {{"accessToken", coachToken}, {"courseId", "1034"}})["errcode"], 0);
    const Json added = post("/wapi/videoCourse/addCourse", course(coachToken, "新开太极"));
    ASSERT_EQ(added["errcode"], 0) << added.dump();
    const std::string newId = platform::stringValue(added["data"]["id"]);
    const FormParts lesson{{"accessToken", coachToken}, {"img", " "},      {"className", "新课时"},  {"content", ""},
                       {"courseId", newId},     {"time", "8"},     {"videoVu", "3b9ac90211"}, {"videoId", "80001"},
                       {"img", "<jpeg>"}};
    ASSERT_EQ(post("/wapi/videoCourse/addClass", lesson)["errcode"], 0);

    const Json hot = listed("/wapi/hot/course", personToken);
    EXPECT_EQ(nameOf(hot, "1035"), "散打新编");
    EXPECT_EQ(nameOf(hot, "1034"), "") << "deleted";
    EXPECT_EQ(nameOf(hot, newId), "新开太极");
    EXPECT_EQ(nameOf(listed("/wapi/me/myCourse", personToken), "1035"), "散打新编");
    // course sends courseType 3 by default, which matches the interestId asked for here.
    EXPECT_EQ(nameOf(harness.get("/wapi/privateCustom/CourseDataList", {{"interestId", "3"}, {"page", "1"}, {"pageSize", "50"}})["data"]["pageList"],
                     newId),
              "新开太极");

    const Json own = listed("/wapi/me/ClassList", coachToken);
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0]["name"], "新课时") << "the newest course's lessons first";
    const std::string classId = platform::stringValue(own[0]["id"]);
    for (const std::string& gone : {std::string("10341"), std::string("10349")})
        EXPECT_EQ(nameOf(own, gone), "") << "the deleted course's lessons went with it";

    const Json details = harness.get("/wapi/details/detCourse", {{"accessToken", coachToken}, {"courseId", newId}});
    ASSERT_EQ(details["errcode"], 0) << details.dump();
    EXPECT_EQ(details["data"]["name"], "新开太极");
    ASSERT_EQ(details["data"]["classS"].size(), 1u);
    EXPECT_EQ(details["data"]["classS"][0]["isLS"], true) << "played from the lesson cloud, as its lessons screen does";
    // No token is sent: the details can be read without logging in.
    EXPECT_EQ(harness.get("/wapi/details/detCourse", {{"courseId", "1035"}})["data"]["name"], "散打新编");
    EXPECT_EQ(harness.get("/wapi/details/detCourse", {{"courseId", "1034"}})["errcode"], 31);
    EXPECT_EQ(harness.get("/wapi/me/myWatch", {{"accessToken", coachToken}, {"classId", classId}})["errcode"], 0)
        << "the new lesson is a lesson like the others";
}

// Beside the course lists: the search, the teacher's home page and the reviews know a new course
// as they know the sample ones, and its cover is the picture sent.
TEST_F(SamplePublishedCoursesTest, ANewCourseIsSearchedOnItsTeachersPageAndReviewed)
{
    sampleserver::installSampleReviews(server);
    sampleserver::installSampleUserLists(server);
    sampleserver::installSampleUserDetails(server);
    const Json added = post("/wapi/videoCourse/addCourse", course(coachToken, "新开太极"));
    ASSERT_EQ(added["errcode"], 0) << added.dump();
    const std::string id = platform::stringValue(added["data"]["id"]);

    struct Case {
        const char* path;
        Query query;
        std::vector<std::string> rowsAt; // where the rows are in "data"
    };
    // 10002 is the coach, whose pages are looked up by id; the search goes by the beginning of the
    // course's name.
    const Case cases[] = {
        {"/wapi/search/schCourse", {{"keyword", "新开"}, {"keywordId", ""}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userOnline", {{"userId", "10002"}, {"page", "1"}, {"pageSize", "20"}}, {"pageList"}},
        {"/wapi/details/userDetails", {{"userId", "10002"}}, {"courses"}},
    };
    std::string cover;
    for (const Case& c : cases) {
        Json reply = harness.get(c.path, c.query);
        ASSERT_EQ(reply["errcode"], 0) << c.path << reply.dump();
        Json rows = reply["data"];
        for (const std::string& key : c.rowsAt)
            rows = rows[key];
        EXPECT_EQ(nameOf(rows, id), "新开太极") << c.path;
        for (const Json& row : rows) {
            // Later replies overwrite earlier ones, so the address checked below comes from the
            // last reply that holds the course.
            if (platform::stringValue(platform::valueForKey(row, "id")) == id)
                cover = platform::stringValue(platform::valueForKey(row, "imgUrl"));
        }
    }
    ASSERT_TRUE(cover.starts_with(harness.url("/uploads/"))) << cover;
    // A client of its own, because the harness's get hands back JSON and a picture is raw bytes.
    httplib::Client http("127.0.0.1", server.port());
    // Cuts off the server's base address and leaves the path from /uploads/ on; the check above
    // has made sure the address begins that way.
    const auto picture = http.Get(cover.substr(harness.baseUrl().size()));
    ASSERT_TRUE(picture);
    // Colour, size and quality have to match the picture built in post, as the comparison is byte
    // by byte.
    EXPECT_EQ(picture->body, platform::Image::solidColor(platform::Color::redColor(), {8, 8})->jpegData(0.5)) << "the cover sent";

    // The person reviews the coach's course, and the reads that follow reach the review through
    // the course's details, its review list and its teacher.
    Json reviewed = harness.get("/wapi/comments/courseComments", {{"accessToken", personToken}, {"courseId", id}, {"coursepraise", "1"},
                                                                       {"coachpraise", "1"}, {"content", "跟着练了一周"}});
    ASSERT_EQ(reviewed["errcode"], 0) << reviewed.dump();
    Json details = harness.get("/wapi/details/detCourse", {{"courseId", id}})["data"];
    EXPECT_EQ(details["commentsNum"], 1);
    ASSERT_EQ(details["comments"].size(), 1u);
    EXPECT_EQ(details["comments"][0]["content"], "跟着练了一周");
    EXPECT_EQ(harness.get("/wapi/show/courseCommentsList", {{"courseId", id}})["data"]["pageList"][0]["content"], "跟着练了一周");
    EXPECT_EQ(harness.get("/wapi/details/userComments", {{"userId", "10002"}})["data"]["pageList"][0]["content"], "跟着练了一周")
        << "the newest review of the teacher's courses";

    // Deletion comes last because the checks above need the course. Afterwards the search no
    // longer finds it and a further review is refused.
    ASSERT_EQ(harness.get("/wapi/show/delCourse", {{"accessToken", coachToken}, {"courseId", id}})["errcode"], 0);
    EXPECT_EQ(nameOf(harness.get("/wapi/search/schCourse", {{"keyword", "新开"}})["data"]["pageList"], id), "") << "deleted";
    EXPECT_EQ(harness.get("/wapi/comments/courseComments", {{"accessToken", personToken}, {"courseId", id}, {"content", "好"}})["errcode"], 31);
}

} // namespace
