/*
 * Reads the sample server's course lists page by page and checks them against their filters, the
 * course details and what a user has joined, watched or published. The fixture puts the needed
 * sample data on one harness and logs in a person and a coach. allRows gathers a whole list by
 * following the paging the server reports, and tests then compare its rows with each other or with
 * the reply to a second request. Several tests rest on the same sample courses, such as 1021 and
 * 1033, so a change to that data can show up in more than one of them.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleCourseLists.h"
#include "tools/sampleserver/SampleFilters.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// The sample server's course lists and filter choices as the list screens meet them.
class SampleCourseListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server);
        sampleserver::installSampleVideoCourses(server);
        sampleserver::installSampleOfflineCourses(server);
        sampleserver::installSampleCourseLists(server);
        sampleserver::installSampleFilters(server);
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
    }

    Json get(const std::string& path, const Query& query) { return harness.get(path, query); }
    // Every page of a list, as scrolling to the end asks for them.
    Json allRows(const std::string& path, Query query, int* pages = nullptr)
    {
        Json rows = Json::array();
        // One page is assumed until the first reply gives the real pageCount, so page 1 is
        // requested even for an empty list and its errcode is checked. For 22 rows the loop reads
        // 20 and then 2.
        int pageCount = 1;
        int page = 1;
        for (; page <= pageCount; ++page) {
            // A fresh copy for each round; adding to query itself would pile up page and pageSize
            // pairs.
            Query asked = query;
            asked.push_back({"page", std::to_string(page)});
            asked.push_back({"pageSize", "20"});
            const Json reply = get(path, asked);
            // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so
            // cannot be used in a function returning Json.
            EXPECT_EQ(reply["errcode"], 0) << reply.dump();
            if (page == 1)
                pageCount = platform::intValue(reply["data"]["pageCount"]);
            const Json& list = reply["data"]["pageList"];
            EXPECT_LE(list.size(), 20u);
            for (const Json& row : list)
                rows.push_back(row);
        }
        if (pages)
            *pages = pageCount;
        return rows;
    }
    std::vector<std::string> names(const Json& rows, const char* key = "name")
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
};

TEST_F(SampleCourseListsTest, EachKindHasItsOwnChoicesStartingWithAll)
{
    const Json categories = get("/wapi/hot/category", {{"type", "1"}});
    ASSERT_EQ(categories["errcode"], 0);
    // The leading choice has an empty id, which means no filter when it is sent back to the list;
    // the others have numeric ids.
    EXPECT_EQ(categories["data"], Json::parse(R"([{"id":"","name":"所有"},{"id":1,"name":"线上"},{"id":2,"name":"线下"}])"));

    struct Case {
        const char* path;
        const char* type;
        const char* all;
    };
    for (const Case& c : {Case{"/wapi/hot/screening", "2", "所有"}, Case{"/wapi/hot/category", "3", "所有"},
                          Case{"/wapi/hot/classification", "1", "所有课程"}, Case{"/wapi/hot/classification", "4", "所有活动"},
                          Case{"/wapi/hot/classification", "5", "所有赛事"}}) {
        const Json reply = get(c.path, {{"type", c.type}});
        ASSERT_EQ(reply["errcode"], 0) << c.path << c.type;
        EXPECT_EQ(reply["data"][0], (Json{{"id", ""}, {"name", c.all}})) << c.path << c.type;
        EXPECT_GE(reply["data"].size(), 3u);
    }
    // A type the path does not know and a missing type are both refused, and the test leaves the
    // exact code open.
    EXPECT_NE(get("/wapi/hot/screening", {{"type", "9"}})["errcode"], 0);
    EXPECT_NE(get("/wapi/hot/category", {})["errcode"], 0);
}

TEST_F(SampleCourseListsTest, HotCoursesAreFilteredAndPaged)
{
    int pages = 0;
    // Empty filters stand for no filter. The requests below leave the unused ones out altogether,
    // which the server accepts as well.
    const Json every = allRows("/wapi/hot/course", {{"accessToken", ""}, {"type", ""}, {"category", ""}, {"screening", ""}}, &pages);
    EXPECT_EQ(pages, 2);
    const Json online = allRows("/wapi/hot/course", {{"category", "1"}});
    const Json offline = allRows("/wapi/hot/course", {{"category", "2"}}, &pages);
    EXPECT_EQ(pages, 2) << "the offline courses alone fill two pages";
    // Together with the isVideo checks below, the sum shows that the two categories split the full
    // list: a row left out or listed twice would change it.
    EXPECT_EQ(online.size() + offline.size(), every.size());
    for (const Json& row : online)
        EXPECT_TRUE(row["isVideo"].get<bool>());
    for (const Json& row : offline) {
        EXPECT_FALSE(row["isVideo"].get<bool>());
        EXPECT_FALSE(platform::stringValue(row["teaching_day"]).empty());
    }

    for (const Json& row : allRows("/wapi/hot/course", {{"type", "3"}}))
        EXPECT_NE(platform::stringValue(row["name"]).find("太极"), std::string::npos) << row.dump();

    const Json cheapest = allRows("/wapi/hot/course", {{"screening", "4"}});
    // Starts at 1 to compare each row with the one before. Equal prices are allowed, and a free
    // course has to lead.
    for (size_t i = 1; i < cheapest.size(); ++i)
        EXPECT_LE(platform::doubleValue(cheapest[i - 1]["price"]), platform::doubleValue(cheapest[i]["price"]));
    EXPECT_EQ(cheapest[0]["isCharge"], false);
    EXPECT_EQ(every[0]["id"], "1033");
    EXPECT_EQ(platform::stringValue(every[0]["imgUrl"]), server.baseUrl() + "/media/course-1033.jpg") << "its own cover";
}

TEST_F(SampleCourseListsTest, EveryVideoRowOpensCourseDetailsThatExist)
{
    for (const Json& row : allRows("/wapi/hot/course", {{"category", "1"}})) {
        const Json details = get("/wapi/details/detCourse", {{"accessToken", personToken}, {"courseId", platform::stringValue(row["id"])}});
        EXPECT_EQ(details["errcode"], 0) << row.dump();
        EXPECT_EQ(details["data"]["name"], row["name"]);
        // The lesson count has two names: videoNum in the list, classNum in the details.
        EXPECT_EQ(details["data"]["classNum"], row["videoNum"]);
    }
}

TEST_F(SampleCourseListsTest, EveryOfflineRowOpensOfflineDetailsThatExist)
{
    for (const Json& row : allRows("/wapi/hot/course", {{"category", "2"}})) {
        const Json details = get("/wapi/details/detOfflineCourse", {{"accessToken", personToken}, {"courseId", platform::stringValue(row["id"])}});
        EXPECT_EQ(details["errcode"], 0) << row.dump();
        EXPECT_EQ(details["data"]["name"], row["name"]);
        // The details use other keys for the list's values: teaching_day is timeDay, teaching_time
        // is time and werePlaces is peopreNum.
        EXPECT_EQ(details["data"]["timeDay"], row["teaching_day"]);
        EXPECT_EQ(details["data"]["time"], row["teaching_time"]);
        EXPECT_EQ(details["data"]["peopreNum"], row["werePlaces"]) << "the places left, on both";
    }
}

TEST_F(SampleCourseListsTest, MyCoursesAreTheJoinedOnesWithTheLessonsWatched)
{
    int pages = 0;
    Json mine = allRows("/wapi/me/myCourse", {{"accessToken", personToken}, {"type", ""}, {"category", ""}, {"screening", ""}}, &pages);
    EXPECT_EQ(pages, 2);
    const std::vector<std::string> ids = names(mine, "id");
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).count("1021"), 1u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).count("1033"), 0u) << "not joined yet";
    // Has to be read before the myWatch request below, which raises the count of course 1021 to 1.
    EXPECT_EQ(mine[0]["lookNum"], 0);

    // Watching a lesson counts; buying a course adds it.
    ASSERT_EQ(get("/wapi/me/myWatch", {{"accessToken", personToken}, {"classId", "10211"}})["errcode"], 0);
    // Records the purchase by a direct call rather than a request; 10001 is the id of the person
    // whose token reads the list next.
    sampleserver::addSamplePurchase("10001", 0, "1033");
    // Fetched anew, as the rows read earlier are a copy from before the watching and the purchase.
    mine = allRows("/wapi/me/myCourse", {{"accessToken", personToken}, {"category", "1"}});
    bool bought = false;
    for (const Json& row : mine) {
        if (row["id"] == "1021") {
            EXPECT_EQ(row["lookNum"], 1);
        }
        bought = bought || row["id"] == "1033";
    }
    EXPECT_TRUE(bought);
    // An empty list is still a valid answer with errcode 0, which allRows checks; an unknown token
    // gets 5 instead.
    EXPECT_TRUE(allRows("/wapi/me/myCourse", {{"accessToken", coachToken}}).empty()) << "the coach has joined nothing";
    EXPECT_EQ(get("/wapi/me/myCourse", {{"accessToken", "nobody"}, {"page", "1"}})["errcode"], 5);
}

TEST_F(SampleCourseListsTest, MyVideosAreTheLessonsOfTheUsersOwnCourses)
{
    int pages = 0;
    const Json lessons = allRows("/wapi/me/ClassList", {{"accessToken", coachToken}}, &pages);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(lessons.size(), 22u);
    for (const Json& lesson : lessons) {
        EXPECT_FALSE(platform::stringValue(lesson["id"]).empty());
        EXPECT_FALSE(platform::stringValue(lesson["name"]).empty());
        EXPECT_GT(platform::longLongValue(lesson["time"]), 1400000000);
    }
    // Lessons without a picture of their own show their course's cover, newest course first.
    EXPECT_EQ(lessons.front()["imgUrl"], server.baseUrl() + "/media/course-1035.jpg");
    // Course 1035 opens the list and 1033 closes it, so the older course's lessons come at the
    // end.
    EXPECT_EQ(lessons.back()["imgUrl"], server.baseUrl() + "/media/course-1033.jpg");
    EXPECT_EQ(lessons[0]["name"], "格斗势与步法") << "the newest course first";
    // The person has joined courses but published none, and this list goes by who published.
    EXPECT_TRUE(allRows("/wapi/me/ClassList", {{"accessToken", personToken}}).empty());
    EXPECT_EQ(get("/wapi/me/ClassList", {{"accessToken", ""}, {"page", "1"}})["errcode"], 5);
}

TEST_F(SampleCourseListsTest, RecommendationsPutTheInterestsKindFirst)
{
    int pages = 0;
    // The interest sent is 3, the same number that picks the 太极 courses as type in the hot list.
    const Json rows = allRows("/wapi/privateCustom/CourseDataList",
                              {{"sex", "1"}, {"age", "25"}, {"height", "180.000000"}, {"weight", "60.000000"},
                               {"interestId", "3"}, {"qu_And_wer", "[2,1,3,2,1]"}},
                              &pages);
    EXPECT_EQ(pages, 2);
    // Stops the test before the loop reads rows 0 to 3 of a shorter list.
    ASSERT_GE(rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NE(platform::stringValue(rows[i]["name"]).find("太极"), std::string::npos) << rows[i].dump();
    EXPECT_EQ(platform::stringValue(rows[0]["id"]), "1021");
}

} // namespace
