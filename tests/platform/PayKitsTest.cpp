#include "platform/foundation/RunLoop.h"
#include "platform/services/AlipayKit.h"
#include "platform/services/AlipayKitControl.h"
#include "platform/services/WeChatKit.h"
#include "platform/services/WeChatKitControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using platform::AlipayKit;
using platform::AlipayKitControl;
using platform::Json;
using platform::RunLoop;
using platform::WeChatKit;
using platform::WeChatKitControl;
using platform::WeChatResponse;

namespace {

class PayKitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        WeChatKit::resetForTesting();
        AlipayKit::resetForTesting();
    }
    void TearDown() override
    {
        WeChatKit::resetForTesting();
        AlipayKit::resetForTesting();
        RunLoop::main().reset();
    }
};

// Stores copies of the responses, so they can be examined after the loop has delivered them.
class ResponseRecorder : public platform::WeChatResponseDelegate {
public:
    void onResp(const WeChatResponse& response) override { heard.push_back(response); }
    std::vector<WeChatResponse> heard;
};

// Just the prepay id varies, which is how the tests tell one recorded request from another.
platform::WeChatPayRequest payRequest(const std::string& prepayId)
{
    return {"1900000109", prepayId, "5K8264ILTKCH16CQ2502SI8ZNMTM67VS", 1467288000u, "Sign=WXPay", "C380BEC2BFD727A4B6845133519F3AD6"};
}

TEST_F(PayKitsTest, WeChatTakesPayRequestsOnlyFromARegisteredApp)
{
    // A refused request leaves no trace: wx201 is missing from the records, which later start at
    // wx202.
    EXPECT_FALSE(WeChatKit::sendPayRequest(payRequest("wx201")));
    EXPECT_TRUE(WeChatKitControl::payRequests().empty());
    ASSERT_TRUE(WeChatKit::registerApp("wx0123456789abcdef", "qvo"));
    EXPECT_TRUE(WeChatKit::sendPayRequest(payRequest("wx202")));
    EXPECT_TRUE(WeChatKit::sendPayRequest(payRequest("wx203")));
    ASSERT_EQ(WeChatKitControl::payRequests().size(), 2u);
    EXPECT_EQ(WeChatKitControl::payRequests()[0].prepayId, "wx202");
    EXPECT_EQ(WeChatKitControl::payRequests()[1].prepayId, "wx203");
    EXPECT_EQ(WeChatKitControl::payRequests()[1].timeStamp, 1467288000u);
}

TEST_F(PayKitsTest, WeChatAnswersOnTheMainLoopToADelegateThatStillLives)
{
    auto kept = std::make_shared<ResponseRecorder>();
    auto gone = std::make_shared<ResponseRecorder>();
    WeChatKitControl::respond(kept, {WeChatResponse::Pay, -2, "用户取消"});
    WeChatKitControl::respond(gone, {WeChatResponse::Pay, 0, ""});
    EXPECT_TRUE(kept->heard.empty()) << "not inside respond";
    std::weak_ptr<ResponseRecorder> watch = gone;
    // Drops the last owner while its answer is still queued. The drain must pass over it without a
    // call, and watch then shows that nothing kept the recorder alive.
    gone.reset();
    RunLoop::main().drain();
    ASSERT_EQ(kept->heard.size(), 1u);
    EXPECT_EQ(kept->heard[0].type, WeChatResponse::Pay);
    EXPECT_EQ(kept->heard[0].errCode, -2);
    EXPECT_TRUE(watch.expired());

    WeChatKitControl::respond(kept, {WeChatResponse::Pay, 0, ""});
    // The answer is already queued at this point, so the reset has to reach what is waiting and
    // not just later calls. The count stays at 1 from the first round.
    WeChatKit::resetForTesting();
    RunLoop::main().drain();
    EXPECT_EQ(kept->heard.size(), 1u) << "an answer from before a reset is dropped";
}

TEST_F(PayKitsTest, AlipayEndsEachPaymentOnceInTheOrderHandedOver)
{
    std::vector<std::pair<int, Json>> heard;
    // i is captured by value, so a result carries the number of the payment it belongs to even
    // after the loop has ended.
    for (int i = 0; i < 3; ++i)
        AlipayKit::payOrder("order" + std::to_string(i), "QvoApp", [&heard, i](const Json& result) { heard.emplace_back(i, result); });
    ASSERT_EQ(AlipayKitControl::payments().size(), 3u);
    EXPECT_EQ(AlipayKitControl::payments()[1].orderString, "order1");
    EXPECT_EQ(AlipayKitControl::payments()[1].scheme, "QvoApp");
    EXPECT_EQ(AlipayKitControl::waitingCount(), 3u);

    // Each finish call takes the oldest waiting payment: order0 is paid in the app, order1 leaves
    // through the scheme, order2 is cancelled, and a fourth call finds none and returns false.
    EXPECT_TRUE(AlipayKitControl::finishInApp("9000", ""));
    EXPECT_TRUE(AlipayKitControl::finishThroughScheme());
    EXPECT_TRUE(AlipayKitControl::finishInApp("6001", "用户中途取消"));
    EXPECT_FALSE(AlipayKitControl::finishInApp("9000", "")) << "none waits";
    EXPECT_TRUE(heard.empty()) << "results come on the main loop";
    RunLoop::main().drain();

    ASSERT_EQ(heard.size(), 2u) << "the one that went through the scheme never comes back";
    EXPECT_EQ(heard[0].first, 0);
    EXPECT_EQ(heard[0].second["resultStatus"], "9000");
    EXPECT_EQ(heard[1].first, 2);
    EXPECT_EQ(heard[1].second["resultStatus"], "6001");
    EXPECT_EQ(heard[1].second["memo"], "用户中途取消");
    EXPECT_EQ(AlipayKitControl::payments().size(), 3u) << "the record of what was handed over stays";
}

TEST_F(PayKitsTest, AlipayAnswersNobodyAfterAReset)
{
    int heard = 0;
    AlipayKit::payOrder("order", "QvoApp", [&heard](const Json&) { ++heard; });
    ASSERT_TRUE(AlipayKitControl::finishInApp("9000", ""));
    // The result was queued by finishInApp before this reset, yet the callback must not run when
    // the loop is drained. The reset also empties the record of payments, which finishing alone
    // does not.
    AlipayKit::resetForTesting();
    RunLoop::main().drain();
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(AlipayKitControl::payments().empty());
    EXPECT_EQ(AlipayKitControl::waitingCount(), 0u);
}

} // namespace
