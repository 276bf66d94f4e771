/*
 * Checks the rules of the sample server's shop by sending it requests directly, without the app's
 * screens. The usual path is to set a pay password, generate an order for a course, pay it with
 * coins and then read the course, the bills and the balance back. SetUp installs the parts of the
 * server and logs in two users: a person who buys, and a coach who publishes some of the courses.
 * Orders, passwords and memberships stay on the server for the rest of a test, so later steps
 * build on earlier ones.
 */
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleClock.h"
#include "tests/support/SampleServerHarness.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using platform::Json;

namespace {

// The sample server's shop as the app meets it: one user's requests in turn, each answer read.
class SampleShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The routes are installed before the log-ins, which are requests to the server
        // themselves.
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server);
        sampleserver::installSampleVideoCourses(server);
        sampleserver::installSampleOfflineCourses(server);
        personToken = harness.logIn(SampleUser::Person);
        coachToken = harness.logIn(SampleUser::Coach);
    }

    Json get(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query)
    {
        return harness.get(path, query);
    }
    int errcode(const Json& reply) { return platform::intValue(reply["errcode"]); }
    Json details(const std::string& token, const std::string& courseId)
    {
        return get("/wapi/details/detCourse", {{"accessToken", token}, {"courseId", courseId}})["data"];
    }
    // Meant for a course the user has still to pay for. An orderStatus of true means that the user
    // has joined already, so the helper expects false; tests about the other outcomes send the
    // request themselves.
    std::string order(const std::string& token, const std::string& courseId)
    {
        const Json reply = get("/wapi/pay/generateOrders", {{"accessToken", token}, {"type", "0"}, {"id", courseId}});
        EXPECT_EQ(errcode(reply), 0) << reply.dump();
        EXPECT_FALSE(reply["data"]["orderStatus"].get<bool>()) << reply.dump();
        return platform::stringValue(reply["data"]["orderId"]);
    }
    Json pay(const std::string& token, const std::string& orderId, const std::string& passWord)
    {
        return get("/wapi/apple/app_BalancePay", {{"accessToken", token}, {"orderId", orderId}, {"payPwd", passWord}});
    }
    // Without oldPwd the request sets a first password, and with it the request changes an
    // existing one. The list is taken by value, so putting the token in front leaves the caller's
    // copy alone.
    Json setPassWord(const std::string& token, std::vector<std::pair<std::string, std::string>> passWords)
    {
        passWords.insert(passWords.begin(), {"accessToken", token});
        return get("/wapi/pay/UpdateOrResetPayPassWord", passWords);
    }
    Json coin(const std::string& token) { return get("/wapi/user/userInfo", {{"accessToken", token}})["data"]["coin"]; }

    SampleServerHarness harness;
    // Has to be declared after harness: members are initialised in the order of their declaration,
    // and this reference comes from it.
    sampleserver::SampleServer& server = harness.server();
    std::string personToken;
    std::string coachToken;
};

TEST_F(SampleShopTest, APasswordIsSetOnceAndChangedWithTheOldOne)
{
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", personToken}})["data"], false);
    EXPECT_EQ(errcode(setPassWord(personToken, {{"newPwd", "a&=#5"}})), 0);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", personToken}})["data"], true);
    // A second set without the old password is refused, so a token alone cannot replace a
    // password.
    EXPECT_EQ(setPassWord(personToken, {{"newPwd", "22222"}})["message"], "您已设置过支付密码");
    // The old password short of its last character; a matching beginning is not enough.
    EXPECT_EQ(setPassWord(personToken, {{"newPwd", "22222"}, {"oldPwd", "a&=#"}})["message"], "旧支付密码错误");
    EXPECT_EQ(errcode(setPassWord(personToken, {{"newPwd", "22222"}, {"oldPwd", "a&=#5"}})), 0);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", coachToken}})["data"], false) << "passwords are per user";
    EXPECT_EQ(errcode(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", "nobody"}})), 5);
}

TEST_F(SampleShopTest, PayingACourseChecksThePasswordAndTheBalanceThenJoins)
{
    EXPECT_EQ(coin(personToken), 100);
    const Json before = details(personToken, "1033");
    EXPECT_EQ(before["isbaoming"], false);
    // Before the purchase the lesson is listed, but without the address it plays from.
    EXPECT_FALSE(before["classS"][0].contains("videoDataApiUrl"));

    const std::string orderId = order(personToken, "1033");
    // The payments below fail one condition after another until one goes through: no password yet,
    // a wrong one, another user's order. Paying the same order once more is then refused too.
    EXPECT_EQ(pay(personToken, orderId, "12345")["message"], "请先设置支付密码");
    setPassWord(personToken, {{"newPwd", "12345"}});
    EXPECT_EQ(pay(personToken, orderId, "54321")["message"], "支付密码错误");
    // The coach has no pay password in this test, yet the answer is about the order, so whose
    // order it is gets checked before the password.
    EXPECT_EQ(pay(coachToken, orderId, "12345")["message"], "订单不存在");
    EXPECT_EQ(errcode(pay(personToken, orderId, "12345")), 0);
    EXPECT_EQ(pay(personToken, orderId, "12345")["message"], "订单已支付");
    // 100 - 30 = 70 coins. The repeated payment above took nothing.
    EXPECT_EQ(coin(personToken), 70);
    const auto bills = sampleserver::sampleBills("10001");
    // Stops the test here if the list is empty, since back() on an empty vector is undefined.
    ASSERT_FALSE(bills.empty());
    EXPECT_EQ(bills.back()["content"], "购买：咏春小念头精讲");
    EXPECT_EQ(bills.back()["isAdd"], false);
    EXPECT_EQ(bills.back()["amount"], 30);
    EXPECT_EQ(bills.back()["cashType"], "Coin");
    EXPECT_EQ(bills.back()["balance"], 70);
    // The course's coach sees the order among the ones received.
    const auto received = sampleserver::sampleOrdersReceived("10002");
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back()["goods"], "购买了咏春小念头精讲");
    EXPECT_EQ(received.back()["nickname"], "小龙");

    const Json after = details(personToken, "1033");
    EXPECT_EQ(after["isbaoming"], true);
    EXPECT_EQ(after["classS"][0]["videoDataApiUrl"],
              server.baseUrl() + "/wapi/videoCourse/videoData?classId=10331&accessToken=" + personToken);
    // The third lesson is given by a video id, where the first has an address to fetch its sources
    // from.
    EXPECT_EQ(after["classS"][2]["videoVu"], "3b9ac90211");
    EXPECT_EQ(after["comClassNum"], 0);
    get("/wapi/me/myWatch", {{"accessToken", personToken}, {"classId", "10332"}});
    // Watching lesson 10332 raises the finished count from 0 to 1, while the total stays at 3.
    EXPECT_EQ(details(personToken, "1033")["comClassNum"], 1);
    EXPECT_EQ(details(personToken, "1033")["classNum"], 3);
    EXPECT_EQ(details(coachToken, "1033")["isbaoming"], false) << "joining is per user";

    const Json again = get("/wapi/pay/generateOrders", {{"accessToken", personToken}, {"type", "0"}, {"id", "1033"}});
    // For a course already joined, the request still succeeds but says so through orderStatus, so
    // a client has to read that field before it goes on to pay.
    EXPECT_EQ(again["data"]["orderStatus"], true);
    EXPECT_EQ(again["message"], "您已加入该课程");
}

TEST_F(SampleShopTest, OrdersTheAppMustNotPayFor)
{
    struct Case {
        std::string token, type, id;
        int errcode;
        bool orderStatus;
    };
    // An errcode of 0 does not mean there is something to pay: the rows with course 1021 succeed
    // with orderStatus true. The other rows are refused, each with a code for its reason.
    const std::vector<Case> cases{
        {coachToken, "0", "1033", 32, false},  // one's own course
        {coachToken, "0", "1021", 0, true},    // free: joined at once
        {personToken, "0", "1021", 0, true},   // already joined
        {personToken, "0", "9999", 31, false}, // no such course
        {personToken, "2", "1033", 33, false},
        {"", "0", "1033", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token + " " + c.type + " " + c.id);
        const Json reply = get("/wapi/pay/generateOrders", {{"accessToken", c.token}, {"type", c.type}, {"id", c.id}});
        EXPECT_EQ(errcode(reply), c.errcode);
        EXPECT_EQ(platform::boolValue(platform::valueForKey(platform::valueForKey(reply, "data"), "orderStatus")), c.orderStatus);
    }
    // Shows the lasting effect of the second row: asking for an order of a free course made the
    // coach a member without any payment.
    EXPECT_EQ(details(coachToken, "1021")["isbaoming"], true);
}

// Video and offline courses are both course orders; each knows its own publisher.
TEST_F(SampleShopTest, AnOfflineCourseIsJoinedPerUserByPayingItsPrice)
{
    // Asks again at every call, so the same course can be read before and after the payment and
    // for different users.
    auto offline = [&](const std::string& token) {
        return get("/wapi/details/detOfflineCourse", {{"accessToken", token}, {"courseId", "2045"}});
    };
    const Json before = offline(personToken);
    EXPECT_EQ(errcode(before), 0);
    EXPECT_EQ(before["data"]["isbaoming"], false);
    EXPECT_EQ(before["data"]["name"], "少儿长拳周末班");
    EXPECT_EQ(before["data"]["imgUrl"], server.baseUrl() + "/media/course-2045.jpg");
    EXPECT_FALSE(before["data"].contains("members"));
    // Course 1033 exists, but as a video course, so the offline route does not know it.
    EXPECT_EQ(errcode(get("/wapi/details/detOfflineCourse", {{"accessToken", personToken}, {"courseId", "1033"}})), 31);

    const Json own = get("/wapi/pay/generateOrders", {{"accessToken", coachToken}, {"type", "0"}, {"id", "2045"}});
    EXPECT_EQ(errcode(own), 32);
    EXPECT_EQ(own["message"], "不能加入自己的课程！");

    const std::string orderId = order(personToken, "2045");
    setPassWord(personToken, {{"newPwd", "12345"}});
    EXPECT_EQ(errcode(pay(personToken, orderId, "12345")), 0);
    // 100 - 20 = 80 coins.
    EXPECT_EQ(coin(personToken), 80);
    EXPECT_EQ(sampleserver::sampleBills("10001").back()["content"], "购买：少儿长拳周末班");
    EXPECT_EQ(sampleserver::sampleOrdersReceived("10002").back()["goods"], "购买了少儿长拳周末班") << "the coach sold it";
    EXPECT_EQ(offline(personToken)["data"]["isbaoming"], true);
    EXPECT_EQ(offline("")["data"]["isbaoming"], false) << "joining is per user";
    EXPECT_EQ(details(personToken, "1033")["isbaoming"], false) << "and per course";
    const Json again = get("/wapi/pay/generateOrders", {{"accessToken", personToken}, {"type", "0"}, {"id", "2045"}});
    EXPECT_EQ(again["data"]["orderStatus"], true);
}

TEST_F(SampleShopTest, ABalanceShortOfThePriceBuysNothing)
{
    // A new account starts with no coins, which the sample users cannot offer.
    const auto newcomer = sampleserver::addSampleAccount("86-13900000009", "pw1234", 0);
    ASSERT_TRUE(newcomer);
    const std::string token = harness.logIn("86-13900000009", "pw1234", 0);
    EXPECT_EQ(coin(token), 0);
    // With the password set and typed correctly, the balance is the only thing left to refuse the
    // payment.
    setPassWord(token, {{"newPwd", "12345"}});
    // The order itself is accepted; the balance is looked at only when it is paid.
    const std::string orderId = order(token, "1033");
    EXPECT_EQ(pay(token, orderId, "12345")["message"], "Vellin券余额不足，请先充值");
    EXPECT_EQ(details(token, "1033")["isbaoming"], false);
    EXPECT_TRUE(sampleserver::sampleBills(platform::stringValue(newcomer->userInfo["userId"])).empty());
}

TEST_F(SampleShopTest, PlayUrlsArePlainArraysOfSources)
{
    // A free course's lesson plays for anyone.
    httplib::Client client("127.0.0.1", server.port());
    // Sent without a token on purpose.
    auto reply = client.Get("/wapi/videoCourse/videoData?classId=10211");
    ASSERT_TRUE(reply);
    const Json sources = platform::parseJson(reply->body).value_or(Json());
    ASSERT_TRUE(sources.is_array());
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(sources[0], (Json{{"src", server.baseUrl() + "/media/clip-360.mp4"}}));
    auto missing = client.Get("/wapi/videoCourse/videoData?classId=10333");
    ASSERT_TRUE(missing);
    // A playable lesson answers with a bare array, so the type of the answer is how a client tells
    // sources from a message.
    EXPECT_TRUE(platform::parseJson(missing->body).value_or(Json()).is_object()) << "a lesson on the video-id cloud has none";
}


TEST_F(SampleShopTest, APayPasswordTakesFiveWrongTriesThenRefusesEveryTryForFifteenMinutes)
{
    // Lets the test move the time forward, so that the fifteen minutes pass without waiting.
    SampleClock clock;
    setPassWord(personToken, {{"newPwd", "12345"}});
    const std::string orderId = order(personToken, "1033");
    // Paying and changing the password are two ways to try it out, and both must obey the same
    // limit. The change sets "12345" again, so the right password stays the same throughout.
    const struct {
        const char* name;
        std::function<Json(const std::string& passWord)> attempt;
        const char* wrong;
    } ways[] = {
        {"paying", [&](const std::string& passWord) { return pay(personToken, orderId, passWord); }, "支付密码错误"},
        {"changing", [&](const std::string& passWord) { return setPassWord(personToken, {{"newPwd", "12345"}, {"oldPwd", passWord}}); },
         "旧支付密码错误"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // Read anew for each way, since the first way ends with a real payment: 100 coins before
        // it, 70 before the second.
        const Json coins = coin(personToken);
        // The first four wrong tries get the usual message; the fifth, below, already gets the
        // lock-out.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(way.attempt("0000" + std::to_string(i))["message"], way.wrong) << i;
        const char* locked = "支付密码错误次数过多，请15分钟后再试";
        EXPECT_EQ(way.attempt("00005")["message"], locked);
        EXPECT_EQ(way.attempt("12345")["message"], locked) << "the right password too";
        // One second short of the end, at 899 of 900, the right password is still refused. The
        // next second opens the lock, so the tries made while it was shut did not prolong it.
        clock.advance(15 * 60 - 1);
        EXPECT_EQ(way.attempt("12345")["message"], locked);
        EXPECT_EQ(coin(personToken), coins) << "no coins moved";
        clock.advance(1);
        // The lock-out over, the count starts again: four wrong ones and the right one pass.
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(way.attempt("0000" + std::to_string(i))["message"], way.wrong) << i;
        // The right password also clears the count. Without that, the four wrong tries just made
        // would lock the second way at its first one.
        EXPECT_EQ(errcode(way.attempt("12345")), 0);
    }
    EXPECT_EQ(coin(personToken), 70);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", coachToken}})["data"], false);
    EXPECT_EQ(setPassWord(coachToken, {{"newPwd", "54321"}})["message"], "设置成功") << "another user's tries are their own";
}

TEST_F(SampleShopTest, AnItemIsPaidForOnceAndASecondOrderIsTheFirstUnpaidOne)
{
    setPassWord(personToken, {{"newPwd", "12345"}});
    const std::string first = order(personToken, "1033");
    // Asking again while the order is unpaid returns the same id, so repeated requests do not pile
    // up orders.
    EXPECT_EQ(order(personToken, "1033"), first) << "still waiting for its payment";
    EXPECT_NE(order(personToken, "2045"), first) << "another item, another order";
    // An order made some other way for an item the user then buys.
    const std::string second = sampleserver::addSampleOrder("10001", 0, "9033", "同一门课", 3000, "10002");
    EXPECT_NE(second, first);
    // The first order is for course 1033 and the second for item 9033, so paying this one does not
    // settle the other.
    EXPECT_EQ(errcode(pay(personToken, first, "12345")), 0);
    EXPECT_EQ(coin(personToken), 70);
    const Json again = get("/wapi/pay/generateOrders", {{"accessToken", personToken}, {"type", "0"}, {"id", "1033"}});
    EXPECT_EQ(again["data"]["orderStatus"], true) << "joined: no order";

    // Marks the item as bought while its order is still unpaid. The payment therefore has to look
    // at the user's purchases, not just at the state of the order.
    sampleserver::addSamplePurchase("10001", 0, "9033");
    const Json twice = pay(personToken, second, "12345");
    EXPECT_NE(errcode(twice), 0);
    EXPECT_EQ(twice["message"], "您已购买过，无需重复支付");
    // A course the user is a member of from the start is not bought again either.
    const std::string member = sampleserver::addSampleOrder("10001", 0, "1021", "太极拳入门二十四式", 1000, "10003");
    // Membership blocks the payment too, although this order was never paid and no purchase was
    // recorded for it here.
    const Json joined = pay(personToken, member, "12345");
    EXPECT_EQ(joined["message"], "您已加入该课程");
    EXPECT_EQ(coin(personToken), 70) << "no coins moved";
    // The newest bill is still the one for the first order, so the refused payments left no entry.
    EXPECT_EQ(sampleserver::sampleBills("10001").back()["content"], "购买：咏春小念头精讲");
}

TEST_F(SampleShopTest, APaidLessonsSourcesPlayOnlyForItsMembersAndItsPublisher)
{
    httplib::Client client("127.0.0.1", server.port());
    // Gives null when no reply comes. That is no array either, but it has no errcode of 403, so a
    // lost connection does not pass for a refusal.
    auto sources = [&](const std::string& query) {
        auto reply = client.Get("/wapi/videoCourse/videoData?classId=10332" + query);
        return reply ? platform::parseJson(reply->body).value_or(Json()) : Json();
    };
    // Three callers without a right to the lesson: one with no token, one logged in but not a
    // member, and one whose token the server does not know. All get the same code.
    for (const std::string& query : {std::string(), "&accessToken=" + personToken, std::string("&accessToken=forged")}) {
        const Json refused = sources(query);
        EXPECT_FALSE(refused.is_array()) << query;
        EXPECT_EQ(errcode(refused), 403) << query;
    }
    // The publisher plays the lesson without having bought it.
    EXPECT_TRUE(sources("&accessToken=" + std::string(coachToken)).is_array()) << "the coach published it";

    setPassWord(personToken, {{"newPwd", "12345"}});
    ASSERT_EQ(errcode(pay(personToken, order(personToken, "1033"), "12345")), 0);
    // After joining, the details carry the complete address with the member's own token in it.
    const std::string url = platform::stringValue(details(personToken, "1033")["classS"][1]["videoDataApiUrl"]);
    // Checked with ASSERT because the next step cuts this prefix off; substr throws when the start
    // lies past the end of the text.
    ASSERT_TRUE(url.starts_with(server.baseUrl())) << url;
    // The client already knows the host and port, so it is given only the path and the query.
    auto member = client.Get(url.substr(server.baseUrl().size()));
    ASSERT_TRUE(member);
    const Json played = platform::parseJson(member->body).value_or(Json());
    ASSERT_TRUE(played.is_array()) << member->body;
    EXPECT_EQ(played.size(), 3u);
}

} // namespace
