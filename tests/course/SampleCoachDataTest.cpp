/*
 * Checks what the sample server keeps for coaches by sending requests and reading the results back
 * through other requests. Each test gets its own harness, with the needed sample data installed
 * and a coach and a venue logged in. The two tokens run through the tests, so that a change made
 * with one can be compared with what the other sees. Refusals are told apart by errcode: 5 for a
 * token no user has, 31 for someone else's course, 1 for incomplete input.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleAppointments.h"
#include "tools/sampleserver/SampleOfflinePublished.h"
#include "tools/sampleserver/SampleServer.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Json;

namespace {

// What the sample server keeps for coaches, beyond what the screens' tests reach: the courses
// each user published, their terms and the bookings made with them, and what it refuses.
class SampleCoachDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleOfflinePublished(server);
        sampleserver::installSampleAppointments(server);
        coachToken = harness.logIn(SampleUser::Coach);
        venueToken = harness.logIn(SampleUser::Venue);
    }
    Json publish(const std::string& token, const std::string& name, const std::string& courseId = "")
    {
        // Numbers and flags go as text, and the tests read them back typed: "12.5" returns as 12.5
        // and "1" as true.
        std::vector<std::pair<std::string, std::string>> parts{{"accessToken", token}, {"courseName", name},
                                                               {"teaching_day", "2017-03-04到2017-04-30"}, {"isCharge", "1"},
                                                               {"price", "12.5"}, {"maxNumber", "9"}};
        // A courseId turns the request from adding a course into changing that one, so it is left
        // out altogether for a new course.
        if (!courseId.empty())
            parts.emplace_back("courseId", courseId);
        return harness.postForm("/wapi/outlineCourse/addOutlineCourse", parts);
    }
    Json ids(const std::string& token)
    {
        Json found = Json::array();
        const Json reply = harness.get("/wapi/me/myPublishedCourse", {{"accessToken", token}});
        for (const Json& row : reply["data"]["pageList"])
            found.push_back(row["id"]);
        return found;
    }

    SampleServerHarness harness;
    // Bound from harness, so it has to be declared after it: members are initialised in order of
    // declaration.
    sampleserver::SampleServer& server = harness.server();
    std::string coachToken;
    std::string venueToken;
};

TEST_F(SampleCoachDataTest, EachUserPublishesChangesAndDeletesOnlyTheirOwnCourses)
{
    EXPECT_EQ(ids(coachToken), Json::array({"2045", "2101"}));
    EXPECT_EQ(ids(venueToken), Json::array({"2102", "2104"}));
    EXPECT_EQ(publish(coachToken, "新课")["errcode"], 0);
    // The list goes from [2045, 2101] to [added, 2045, 2101]. The server chooses the new id, so it
    // has to be read from the front.
    const Json mine = ids(coachToken);
    ASSERT_EQ(mine.size(), 3u);
    EXPECT_EQ(mine[1], "2045") << "a new course comes first";
    const std::string added = mine[0];

    EXPECT_EQ(publish(coachToken, "改名", added)["errcode"], 0);
    EXPECT_EQ(ids(coachToken), mine) << "changed in place";
    EXPECT_EQ(publish(venueToken, "别人的课", added)["errcode"], 31) << "another user's course is not theirs to change";
    EXPECT_EQ(harness.get("/wapi/show/delOfflineCourse", {{"accessToken", venueToken}, {"courseId", "2045"}})["errcode"], 31);
    EXPECT_EQ(harness.get("/wapi/show/delOfflineCourse", {{"accessToken", coachToken}, {"courseId", "2045"}})["errcode"], 0);
    EXPECT_EQ(ids(coachToken), Json::array({added, "2101"}));

    const Json row = harness.get("/wapi/me/myPublishedCourse", {{"accessToken", coachToken}})["data"]["pageList"][0];
    EXPECT_EQ(row["name"], "改名");
    EXPECT_EQ(row["price"], 12.5);
    // The form's maxNumber of 9 comes back under this key.
    EXPECT_EQ(row["werePlaces"], 9);
    EXPECT_EQ(row["isCharge"], true);
}

TEST_F(SampleCoachDataTest, RequestsWithoutAUserOrWithMissingPartsAreRefused)
{
    EXPECT_EQ(publish("nobody", "课")["errcode"], 5);
    EXPECT_EQ(publish(coachToken, "")["errcode"], 1);
    EXPECT_EQ(harness.get("/wapi/me/myPublishedCourse", {{"accessToken", ""}})["errcode"], 5);
    EXPECT_EQ(harness.get("/wapi/private/Appointment", {{"accessToken", "nobody"}})["errcode"], 5);
    EXPECT_EQ(harness.get("/wapi/private/updateAppointment", {{"accessToken", coachToken}, {"times", "星期一"}})["errcode"], 1);
    // The booking gives a name, a phone and a coach but no time.
    EXPECT_EQ(harness.get("/wapi/private/addAppointment", {{"accessToken", venueToken}, {"userName", "甲"}, {"phone", "1"}, {"userId", "10002"}})["errcode"], 1);
}

TEST_F(SampleCoachDataTest, TermsAreKeptPerCoachAndBookingsGoToTheCoachBooked)
{
    // Has to run before the update below: a user who has set no terms gets zeros, empty text and
    // an empty list rather than an error.
    const Json empty = harness.get("/wapi/private/Appointment", {{"accessToken", venueToken}})["data"];
    EXPECT_EQ(empty, (Json{{"oneToOne", 0}, {"twoToTwo", 0}, {"content", ""}, {"times", Json::array()}}));
    // An unescaped & would end the content's value in a query. The times travel as JSON text and
    // are read back as an array.
    ASSERT_EQ(harness.get("/wapi/private/updateAppointment", {{"accessToken", venueToken}, {"oneToOne", "12.50"}, {"twoToTwo", "0.00"},
                                                              {"content", "a&b"}, {"times", R"(["星期一     08:00至09:00"])"}})["errcode"],
              0);
    const Json kept = harness.get("/wapi/private/Appointment", {{"accessToken", venueToken}})["data"];
    EXPECT_EQ(kept["oneToOne"], 12.5);
    EXPECT_EQ(kept["content"], "a&b");
    EXPECT_EQ(kept["times"], Json::array({"星期一     08:00至09:00"}));
    EXPECT_EQ(harness.get("/wapi/private/Appointment", {{"accessToken", coachToken}})["data"]["oneToOne"], 200) << "others keep theirs";

    // The venue's token says who books, and userId 10002 says who is booked, here the coach.
    ASSERT_EQ(harness.get("/wapi/private/addAppointment", {{"accessToken", venueToken}, {"userName", "馆长"}, {"phone", "+86 1"},
                                                           {"time", "2016-06-01  09:00至10:00"}, {"userId", "10002"}})["errcode"],
              0);
    // Two bookings were there before, and the new one goes in front. Its picture, userId 10003 and
    // userType were not in the request; the server fills them in for the booker.
    const Json booked = harness.get("/wapi/private/AppointmentList", {{"accessToken", coachToken}, {"page", "1"}, {"pageSize", "20"}})["data"];
    ASSERT_EQ(booked["pageList"].size(), 3u);
    EXPECT_EQ(booked["pageList"][0], (Json{{"headUrl", harness.url("/media/head-10003.jpg")}, {"userName", "馆长"}, {"time", "2016-06-01  09:00至10:00"},
                                           {"userId", "10003"}, {"userType", 2}, {"phone", "+86 1"}}));
    EXPECT_EQ(harness.get("/wapi/private/AppointmentList", {{"accessToken", venueToken}})["data"]["pageList"], Json::array());
}

} // namespace
