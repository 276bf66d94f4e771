#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleOfflineCourses.h"
#include "tools/sampleserver/SampleServer.h"
#include "tools/sampleserver/SampleVideoCourses.h"
#include "tools/sampleserver/SampleWallet.h"

#include "platform/foundation/Json.h"
#include "tests/support/SampleServerHarness.h"

#include <httplib.h>

#include <gtest/gtest.h>

using platform::Json;

namespace {

constexpr const char* kPerson = "sample-token-person";
constexpr const char* kCoach = "sample-token-coach";

// The sample server's shop as the app meets it: one user's requests in turn, each answer read.
class SampleShopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sampleserver::installSampleAccounts(server);
        sampleserver::installSampleWallet(server);
        sampleserver::installSampleVideoCourses(server);
        sampleserver::installSampleOfflineCourses(server);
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
    Json setPassWord(const std::string& token, std::vector<std::pair<std::string, std::string>> passWords)
    {
        passWords.insert(passWords.begin(), {"accessToken", token});
        return get("/wapi/pay/UpdateOrResetPayPassWord", passWords);
    }
    Json coin(const std::string& token) { return get("/wapi/user/userInfo", {{"accessToken", token}})["data"]["coin"]; }

    SampleServerHarness harness;
    sampleserver::SampleServer& server = harness.server();
};

TEST_F(SampleShopTest, APasswordIsSetOnceAndChangedWithTheOldOne)
{
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", kPerson}})["data"], false);
    EXPECT_EQ(errcode(setPassWord(kPerson, {{"newPwd", "a&=#5"}})), 0);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", kPerson}})["data"], true);
    EXPECT_EQ(setPassWord(kPerson, {{"newPwd", "22222"}})["message"], "您已设置过支付密码");
    EXPECT_EQ(setPassWord(kPerson, {{"newPwd", "22222"}, {"oldPwd", "a&=#"}})["message"], "旧支付密码错误");
    EXPECT_EQ(errcode(setPassWord(kPerson, {{"newPwd", "22222"}, {"oldPwd", "a&=#5"}})), 0);
    EXPECT_EQ(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", kCoach}})["data"], false) << "passwords are per user";
    EXPECT_EQ(errcode(get("/wapi/pay/IsSetPayPassWord", {{"accessToken", "nobody"}})), 5);
}

TEST_F(SampleShopTest, PayingACourseChecksThePasswordAndTheBalanceThenJoins)
{
    EXPECT_EQ(coin(kPerson), 100);
    const Json before = details(kPerson, "1033");
    EXPECT_EQ(before["isbaoming"], false);
    EXPECT_FALSE(before["classS"][0].contains("videoDataApiUrl"));

    const std::string orderId = order(kPerson, "1033");
    EXPECT_EQ(pay(kPerson, orderId, "12345")["message"], "请先设置支付密码");
    setPassWord(kPerson, {{"newPwd", "12345"}});
    EXPECT_EQ(pay(kPerson, orderId, "54321")["message"], "支付密码错误");
    EXPECT_EQ(pay(kCoach, orderId, "12345")["message"], "订单不存在");
    EXPECT_EQ(errcode(pay(kPerson, orderId, "12345")), 0);
    EXPECT_EQ(pay(kPerson, orderId, "12345")["message"], "订单已支付");
    EXPECT_EQ(coin(kPerson), 70);
    const auto bills = sampleserver::sampleBills("10001");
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

    const Json after = details(kPerson, "1033");
    EXPECT_EQ(after["isbaoming"], true);
    EXPECT_EQ(after["classS"][0]["videoDataApiUrl"], server.baseUrl() + "/wapi/videoCourse/videoData?classId=10331");
    EXPECT_EQ(after["classS"][2]["videoVu"], "3b9ac90211");
    EXPECT_EQ(after["comClassNum"], 0);
    get("/wapi/me/myWatch", {{"accessToken", kPerson}, {"classId", "10332"}});
    EXPECT_EQ(details(kPerson, "1033")["comClassNum"], 1);
    EXPECT_EQ(details(kPerson, "1033")["classNum"], 3);
    EXPECT_EQ(details(kCoach, "1033")["isbaoming"], false) << "joining is per user";

    const Json again = get("/wapi/pay/generateOrders", {{"accessToken", kPerson}, {"type", "0"}, {"id", "1033"}});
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
    const std::vector<Case> cases{
        {kCoach, "0", "1033", 32, false},  // one's own course
        {kCoach, "0", "1021", 0, true},    // free: joined at once
        {kPerson, "0", "1021", 0, true},   // already joined
        {kPerson, "0", "9999", 31, false}, // no such course
        {kPerson, "2", "1033", 33, false},
        {"", "0", "1033", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token + " " + c.type + " " + c.id);
        const Json reply = get("/wapi/pay/generateOrders", {{"accessToken", c.token}, {"type", c.type}, {"id", c.id}});
        EXPECT_EQ(errcode(reply), c.errcode);
        EXPECT_EQ(platform::boolValue(platform::valueForKey(platform::valueForKey(reply, "data"), "orderStatus")), c.orderStatus);
    }
    EXPECT_EQ(details(kCoach, "1021")["isbaoming"], true);
}

// Video and offline courses are both course orders; each knows its own publisher.
TEST_F(SampleShopTest, AnOfflineCourseIsJoinedPerUserByPayingItsPrice)
{
    auto offline = [&](const std::string& token) {
        return get("/wapi/details/detOfflineCourse", {{"accessToken", token}, {"courseId", "2045"}});
    };
    const Json before = offline(kPerson);
    EXPECT_EQ(errcode(before), 0);
    EXPECT_EQ(before["data"]["isbaoming"], false);
    EXPECT_EQ(before["data"]["name"], "少儿长拳周末班");
    EXPECT_EQ(before["data"]["imgUrl"], server.baseUrl() + "/media/course-2045.jpg");
    EXPECT_FALSE(before["data"].contains("members"));
    EXPECT_EQ(errcode(get("/wapi/details/detOfflineCourse", {{"accessToken", kPerson}, {"courseId", "1033"}})), 31);

    const Json own = get("/wapi/pay/generateOrders", {{"accessToken", kCoach}, {"type", "0"}, {"id", "2045"}});
    EXPECT_EQ(errcode(own), 32);
    EXPECT_EQ(own["message"], "不能加入自己的课程！");

    const std::string orderId = order(kPerson, "2045");
    setPassWord(kPerson, {{"newPwd", "12345"}});
    EXPECT_EQ(errcode(pay(kPerson, orderId, "12345")), 0);
    EXPECT_EQ(coin(kPerson), 80);
    EXPECT_EQ(sampleserver::sampleBills("10001").back()["content"], "购买：少儿长拳周末班");
    EXPECT_EQ(sampleserver::sampleOrdersReceived("10002").back()["goods"], "购买了少儿长拳周末班") << "the coach sold it";
    EXPECT_EQ(offline(kPerson)["data"]["isbaoming"], true);
    EXPECT_EQ(offline("")["data"]["isbaoming"], false) << "joining is per user";
    EXPECT_EQ(details(kPerson, "1033")["isbaoming"], false) << "and per course";
    const Json again = get("/wapi/pay/generateOrders", {{"accessToken", kPerson}, {"type", "0"}, {"id", "2045"}});
    EXPECT_EQ(again["data"]["orderStatus"], true);
}

TEST_F(SampleShopTest, ABalanceShortOfThePriceBuysNothing)
{
    const auto newcomer = sampleserver::addSampleAccount("86-13900000009", "pw", 0);
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(coin(newcomer->accessToken), 0);
    setPassWord(newcomer->accessToken, {{"newPwd", "12345"}});
    const std::string orderId = order(newcomer->accessToken, "1033");
    EXPECT_EQ(pay(newcomer->accessToken, orderId, "12345")["message"], "Vellin券余额不足，请先充值");
    EXPECT_EQ(details(newcomer->accessToken, "1033")["isbaoming"], false);
    EXPECT_TRUE(sampleserver::sampleBills(platform::stringValue(newcomer->userInfo["userId"])).empty());
}

TEST_F(SampleShopTest, PlayUrlsArePlainArraysOfSources)
{
    httplib::Client client("127.0.0.1", server.port());
    auto reply = client.Get("/wapi/videoCourse/videoData?classId=10332");
    ASSERT_TRUE(reply);
    const Json sources = platform::parseJson(reply->body).value_or(Json());
    ASSERT_TRUE(sources.is_array());
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0], (Json{{"src", server.baseUrl() + "/media/clip-360.mp4"}}));
    auto missing = client.Get("/wapi/videoCourse/videoData?classId=10333");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(platform::parseJson(missing->body).value_or(Json()).is_object()) << "a lesson on the video-id cloud has none";
}

} // namespace
