/*
 * Asks the sample server directly, with no screen between, for lists, details, orders, deletions
 * and sign-ups, and checks that the answers agree with one another. The fixture owns one server
 * and three logged-in users, whose tokens decide what a request may do. Tests change the server's
 * state as they go, so the order of requests within a test matters. Each test gets a new fixture,
 * so nothing carries over to the next.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleActivities.h"
#include "tools/sampleserver/SampleEvents.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleClock.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Json;

namespace {

// What the sample server keeps of activities and events, beyond what the screens' tests reach.
class SampleActivitiesTest : public ::testing::Test {
protected:
    // Accounts are installed before the three log-ins that need them. The popular event list
    // answers with this much alone; AnEventsRowAndDetailsAgree adds installSampleEvents() itself.
    void SetUp() override
    {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server);
        sampleserver::installSampleActivities(server);
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
        venueToken = harness.logIn(SampleUser::Venue);
    }
    // Keeps the rows in the order of the reply, so comparing the result checks the sorting as well
    // as the filtering.
    std::vector<std::string> ids(const std::string& path, const SampleServerHarness::Query& query)
    {
        std::vector<std::string> found;
        const Json reply = harness.get(path, query);
        for (const Json& row : reply["data"]["pageList"])
            found.push_back(platform::stringValue(row["id"]));
        return found;
    }

    SampleServerHarness harness;
    // Bound to the harness's own server, so it must stay declared after harness: members are
    // initialised in the order of their declaration.
    sampleserver::SampleServer& server = harness.server();
    std::string personToken;
    std::string coachToken;
    std::string venueToken;
};

using Ids = std::vector<std::string>;

TEST_F(SampleActivitiesTest, ThePopularListsFilterAndSort)
{
    struct Case {
        const char* path;
        SampleServerHarness::Query query;
        Ids expected;
    };
    // Filters narrow the list and screening orders it, and the two combine. Category 1 leaves only
    // 3010 of the four activities; category 2 with screening 7 leaves the other three, as 3009,
    // 3008, 3007. Screening 2 alone keeps all four and puts 3010 first.
    const std::vector<Case> cases{
        {"/wapi/hot/activity", {}, {"3007", "3008", "3009", "3010"}},
        {"/wapi/hot/activity", {{"category", "1"}}, {"3010"}},
        {"/wapi/hot/activity", {{"type", "3"}}, {"3008", "3010"}},
        {"/wapi/hot/activity", {{"screening", "2"}}, {"3010", "3007", "3009", "3008"}},
        {"/wapi/hot/activity", {{"screening", "7"}, {"category", "2"}}, {"3009", "3008", "3007"}},
        {"/wapi/hot/event", {{"screening", "5"}}, {"4002", "5001", "5003"}},
        {"/wapi/hot/event", {{"type", "3"}}, {"5003"}},
        {"/wapi/hot/event", {{"screening", "2"}}, {"4002", "5001", "5003"}},
        {"/wapi/hot/event", {{"screening", "7"}}, {"5003", "4002", "5001"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.path, c.query), c.expected) << c.path << " " << SampleServerHarness::queryText(c.query);
}

TEST_F(SampleActivitiesTest, JoiningIsPerUserAndNeverOnesOwn)
{
    // Asks the server anew at each call, so the same token can be compared before and after an
    // order.
    auto isJoin = [this](const std::string& token) {
        return harness.get("/wapi/details/activityDetails", {{"accessToken", token}, {"activityId", "3008"}})["data"]["info"]["isJoin"];
    };
    EXPECT_EQ(isJoin(personToken), false);
    // The venue organises 3008, so its own order is refused, and the refusal is told by the
    // message.
    const Json own = harness.get("/wapi/pay/generateOrders", {{"accessToken", venueToken}, {"type", "2"}, {"id", "3008"}});
    EXPECT_EQ(own["message"], "不能购买自己活动！");
    const Json free = harness.get("/wapi/pay/generateOrders", {{"accessToken", personToken}, {"type", "2"}, {"id", "3008"}});
    EXPECT_EQ(free["data"]["orderStatus"], true) << "a free activity is joined at once";
    EXPECT_EQ(isJoin(personToken), true);
    EXPECT_EQ(isJoin(coachToken), false);
    // 3009 was never ordered in this test: the sample data already has this user in it, and the
    // new 3008 is listed before it.
    EXPECT_EQ(ids("/wapi/me/participateActivities", {{"accessToken", personToken}}), (Ids{"3008", "3009"}));
    EXPECT_EQ(harness.get("/wapi/me/participateActivities", {{"accessToken", ""}})["errcode"], 5);
}

TEST_F(SampleActivitiesTest, OnlyTheOrganiserDeletesAnActivity)
{
    // The refused attempt comes first: the organiser's deletion succeeding after it shows that the
    // refusal left the activity in place.
    EXPECT_EQ(harness.get("/wapi/show/delActivity", {{"accessToken", coachToken}, {"activityId", "3007"}})["errcode"], 31);
    EXPECT_EQ(harness.get("/wapi/show/delActivity", {{"accessToken", venueToken}, {"activityId", "3007"}})["errcode"], 0);
    EXPECT_EQ(ids("/wapi/me/myActivity", {{"accessToken", venueToken}}), (Ids{"3008", "3010"}));
    EXPECT_EQ(harness.get("/wapi/details/activityDetails", {{"activityId", "3007"}})["message"], "活动不存在");
}

// An event's list row and its details read one event: a sign-up counts in both, and the row
// counts down to the end the details name.
TEST_F(SampleActivitiesTest, AnEventsRowAndDetailsAgree)
{
    sampleserver::installSampleEvents(server);
    // Fetches the list at each call, so it follows the clock and the sign-ups made since. An empty
    // Json comes back when 4002 is not listed.
    auto row = [&] {
        Json events = harness.get("/wapi/hot/event", {{"page", "1"}, {"pageSize", "20"}});
        for (Json& event : events["data"]["pageList"]) {
            if (event["id"] == "4002")
                return event;
        }
        return Json();
    };
    Json details = harness.get("/wapi/details/eventDetails", {{"eventId", "4002"}})["data"];
    EXPECT_EQ(row()["peopledNum"], details["participate_number"]);
    EXPECT_EQ(row()["imgUrl"], details["img"]);
    EXPECT_EQ(row()["day"], "2027年01月10日");
    // Two days, three hours and four minutes before the end.
    const SampleClock clock(platform::longLongValue(details["endTime"]) - (2 * 86400 + 3 * 3600 + 4 * 60));
    // The end less 183840 seconds (172800 + 10800 + 240) is now, so the row must read 2 days, 3
    // hours, 4 minutes. The clock object lives to the end of the test, so the sign-ups below
    // happen under it too.
    EXPECT_EQ(row()["time"], "2天3时4分");

    // The sign-up uses a token issued after the clock was set, not the fixture's personToken.
    const Json person = harness.get("/wapi/login/token", {{"phoneNum", "86-13800000001"}, {"passWord", "person123"}, {"type", "0"}});
    const std::string token = platform::stringValue(platform::valueForKey(platform::valueForKey(person, "data"), "accessToken"));
    const SampleServerHarness::Query signUp{{"accessToken", token}, {"eventId", "4002"}, {"videoVu", "3b9ac90211"}, {"videoId", "80001"},
                                            {"name", "张三"}, {"projectName", "太极拳"}, {"birthday", "1990-05-01"},
                                            {"phone", "13800000001"}, {"email", "a@b.c"}, {"content", "二十四式"}};
    ASSERT_EQ(harness.postForm("/wapi/event/participateEventDetails", signUp)["errcode"], 0);
    // The same form again is accepted without an error but must not be counted, which the count of
    // before + 1 below shows.
    ASSERT_EQ(harness.postForm("/wapi/event/participateEventDetails", signUp)["errcode"], 0);
    // Must be read before details is replaced by the fresh reply on the next line.
    const long long before = platform::longLongValue(details["participate_number"]);
    details = harness.get("/wapi/details/eventDetails", {{"eventId", "4002"}})["data"];
    EXPECT_EQ(platform::longLongValue(details["participate_number"]), before + 1) << "once a user";
    EXPECT_EQ(row()["peopledNum"], details["participate_number"]);
}

} // namespace
