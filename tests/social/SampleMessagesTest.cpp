/*
 * Asks the message routes of the sample server directly, without the app: looking up chat peers,
 * paging through news, marking and removing news, and reporting users. The fixture installs the
 * accounts and then the messages, and logs in a person and a coach, so a test can try the same
 * call as the owner and as somebody else. Reading, removing and reporting change the server's
 * state, so the order of calls within a test matters, while each test starts with a server of its
 * own.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleMessages.h"
#include "tools/sampleserver/SampleServer.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Json.h"
#include "tests/support/SampleServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using platform::Json;

namespace {

// The sample server's messages tab: the chat peers' rows, each user's news, reports.
class SampleMessagesTest : public ::testing::Test {
protected:
    Json news(const std::string& token, int page = 1)
    {
        return harness.get("/wapi/me/myNews", {{"accessToken", token}, {"page", std::to_string(page)}, {"pageSize", "20"}});
    }
    // Every news of the user, all pages.
    Json allNews(const std::string& token)
    {
        // Asks for at least one page and stops at the count the latest reply gives, so a reply
        // with a count of 0 ends the loop too.
        Json all = Json::array();
        for (int page = 1;; ++page) {
            const Json reply = news(token, page);
            for (const Json& row : reply["data"]["pageList"])
                all.push_back(row);
            if (page >= platform::intValue(reply["data"]["pageCount"]))
                return all;
        }
    }
    // Formatting each value as text lets ids given as numbers and as strings compare alike.
    static std::vector<std::string> ids(const Json& rows, const char* key = "id")
    {
        std::vector<std::string> all;
        for (const Json& row : rows)
            all.push_back(platform::format("%@", row[key]));
        return all;
    }

    SampleServerHarness harness{[](sampleserver::SampleServer& server) {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleMessages(server);
    }};
    // Members are set up in the order they are declared, so the harness must stand above both
    // tokens.
    const std::string personToken = harness.logIn(SampleUser::Person);
    const std::string coachToken = harness.logIn(SampleUser::Coach);
};

TEST_F(SampleMessagesTest, PeersAreTheKnownUsersOfTheIdsInTheStoresOrder)
{
    // userIds is the raw text of the parameter, which lets one case send something that is not
    // JSON.
    struct Case {
        std::string userIds;
        int errcode;
        std::vector<std::string> peers;
    };
    const std::vector<Case> cases = {
        {R"(["10001","10002"])", 0, {"10002", "10001"}},           // the store lists the coach first
        {R"(["10003",10005,"99999"])", 0, {"10005", "10003"}},     // numbers too; unknown ids left out
        {R"([])", 0, {}},
        {R"(not json)", 1, {}},
    };
    for (const Case& c : cases) {
        const Json reply = harness.get("/wapi/message/ringLetterUserList", {{"accessToken", personToken}, {"userIds", c.userIds}});
        EXPECT_EQ(reply["errcode"], c.errcode) << c.userIds;
        // The case that fails expects no peers, the same as an empty list, so its errcode is what
        // tells the two apart.
        EXPECT_EQ(ids(platform::valueForKey(reply, "data"), "userId"), c.peers) << c.userIds;
    }
    const Json reply = harness.get("/wapi/message/ringLetterUserList", {{"accessToken", personToken}, {"userIds", R"(["10001","10003"])"}});
    // The venue was asked for second but comes first, again in the order of the store.
    const Json& venue = reply["data"][0];
    EXPECT_EQ(venue["userType"], 2);
    EXPECT_EQ(venue["name"], "精武武馆");
    EXPECT_EQ(reply["data"][1]["nickname"], "小龙");
    EXPECT_EQ(venue["headUrl"], harness.url("/media/head-10003.jpg"));
    // The list of ids is valid here, so the 5 can only come from the unknown token.
    EXPECT_EQ(harness.get("/wapi/message/ringLetterUserList", {{"accessToken", "nobody"}, {"userIds", "[]"}})["errcode"], 5);
}

TEST_F(SampleMessagesTest, EachUserHasNewsOfEveryKindNewestFirstOverPages)
{
    const Json first = news(personToken);
    ASSERT_EQ(first["errcode"], 0);
    EXPECT_EQ(first["data"]["pageCount"], 2);
    const Json all = allNews(personToken);
    std::set<int> kinds;
    const long long now = sampleserver::sampleNowSeconds();
    // Starting from now means that even the first news may not lie in the future. Each row then
    // becomes the limit for the next, and equal times are allowed.
    long long previous = now;
    for (const Json& row : all) {
        kinds.insert(platform::intValue(row["msgType"]));
        const long long time = platform::longLongValue(row["time"]);
        EXPECT_LE(time, previous) << "newest first";
        // Nothing is older than 30 days, counted in seconds: 30 * 86400 is 2592000.
        EXPECT_GT(time, now - 30 * 86400);
        previous = time;
    }
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(all[0]["msgUrl"], harness.url("/wapi/shareData/ad?adId=1"));
    // The coach's are the coach's own.
    const Json coach = allNews(coachToken);
    // An empty list would let the loop below pass without checking an id.
    ASSERT_FALSE(coach.empty());
    for (const std::string& id : ids(coach))
        EXPECT_EQ(id[0], '2') << id;
    EXPECT_EQ(news("nobody")["errcode"], 5);
}

TEST_F(SampleMessagesTest, ANewsIsReadAndRemovedOnlyByItsOwnUser)
{
    // Reading and removing take the same parameters, so one helper serves both and returns just
    // the errcode.
    auto change = [&](const char* path, const std::string& token, const std::string& id) {
        return platform::intValue(harness.get(path, {{"accessToken", token}, {"msgId", id}})["errcode"]);
    };
    // Takes the newest news, which must still be unread for the later checks to show a change.
    const std::string mine = platform::format("%@", allNews(personToken)[0]["id"]);
    ASSERT_FALSE(platform::boolValue(allNews(personToken)[0]["isRead"]));
    EXPECT_EQ(change("/wapi/me/readMyNews", coachToken, mine), 1) << "not the coach's news";
    // A refused call must also leave the news as it was, so the flag is read again after the
    // error.
    EXPECT_FALSE(platform::boolValue(allNews(personToken)[0]["isRead"]));
    EXPECT_EQ(change("/wapi/me/readMyNews", personToken, mine), 0);
    EXPECT_TRUE(platform::boolValue(allNews(personToken)[0]["isRead"]));
    EXPECT_EQ(change("/wapi/me/readMyNews", personToken, mine), 0) << "reading again is fine";

    // Counted before the coach's attempt, so a removal that went through there would make the
    // total fall by two and fail the check.
    const size_t before = allNews(personToken).size();
    EXPECT_EQ(change("/wapi/me/remMyNews", coachToken, mine), 1);
    EXPECT_EQ(change("/wapi/me/remMyNews", personToken, mine), 0);
    const Json after = allNews(personToken);
    EXPECT_EQ(after.size(), before - 1);
    const auto left = ids(after);
    EXPECT_EQ(std::count(left.begin(), left.end(), mine), 0);
    EXPECT_EQ(change("/wapi/me/remMyNews", personToken, mine), 1) << "gone";
    EXPECT_EQ(change("/wapi/me/readMyNews", personToken, ""), 1);
    // The news is already gone, yet the answer is 5 and not 1: the token is checked before the
    // news is looked for.
    EXPECT_EQ(change("/wapi/me/readMyNews", "nobody", mine), 5);
}

TEST_F(SampleMessagesTest, AUserReportsAnotherOnce)
{
    // Joins the code and the message into one text, so each expectation covers both.
    auto report = [&](const std::string& token, const std::string& userId) {
        const Json reply = harness.get("/wapi/message/reportUser", {{"accessToken", token}, {"userId", userId}});
        return platform::format("%@ %@", reply["errcode"], reply["message"]);
    };
    EXPECT_EQ(report(personToken, "10002"), "0 举报成功，我们会尽快处理");
    EXPECT_EQ(report(personToken, "10002"), "1 您已举报过该用户");
    EXPECT_EQ(report(coachToken, "10002"), "1 不能举报自己");
    // The person has already reported this coach's account, but the limit holds for a pair of
    // reporter and reported user, so the coach's first report still goes through.
    EXPECT_EQ(report(coachToken, "10001"), "0 举报成功，我们会尽快处理") << "each reporter reports once";
    EXPECT_EQ(report(personToken, "99999"), "1 用户不存在");
    EXPECT_EQ(report("nobody", "10002"), "5 登录已失效，请重新登录");
}

} // namespace
