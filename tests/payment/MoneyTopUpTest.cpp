/*
 * Tops up money through the screen and follows each payment from the typed amount to the provider.
 * A valid amount first creates an order on the sample server; Alipay then receives a signed order
 * string, while WeChat needs a second request for prepay data. The server's request log and the
 * payments recorded by the two kit controls show how far an attempt got, and toasts show why it
 * stopped. Tests that need a special reply set it before the tap that triggers the request.
 */
#include "tests/payment/WalletScreenTest.h"

#include "payment/QXMeTopUpViewController.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/AlipayKitControl.h"
#include "platform/services/WeChatKit.h"
#include "platform/services/WeChatKitControl.h"
#include "platform/ui/ImageView.h"

using platform::AlipayKitControl;
using platform::Json;
using platform::WeChatKitControl;

namespace {

constexpr const char* kTopUpOrders = "/wapi/pay/generateOrders";
constexpr const char* kTopUpPrepay = "/wapi/pay/WeixinPrePay";

// The person tops up their money with a merchant set up for both providers.
class MoneyTopUpTest : public WalletScreenTest {
protected:
    // The merchant is set up before the screen is pushed, so each test starts on a fresh top-up
    // screen with both providers ready.
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        setUpMerchant(key);
        screen = push(std::make_shared<QXMeTopUpViewController>());
    }
    // A failed ASSERT here leaves only this helper, not the calling test, which goes on to its own
    // checks.
    void pay(const std::string& amount)
    {
        ASSERT_TRUE(platform::finger::type(*screen->numField(), amount));
        tap(*screen->view(), "确认支付");
        settle();
    }
    // The cast is unchecked, so the tag must belong to an image view on the current screen.
    bool checked(int tag) { return std::static_pointer_cast<platform::ImageView>(screen->view()->viewWithTag(tag))->isHighlighted(); }
    // Reads one value from text of the form &name="value". The leading & keeps a name from
    // matching the tail of a longer one, but also means the very first pair is not found. For
    // &total_fee="1.00" the start is at + 9 + 3, past the &, the = and the opening quote. The
    // parameter key hides the fixture's member of that name.
    std::string orderValue(const std::string& orderString, const std::string& key)
    {
        const size_t at = orderString.find("&" + key + "=\"");
        if (at == std::string::npos)
            return "(none)";
        const size_t start = at + key.size() + 3;
        return orderString.substr(start, orderString.find('"', start) - start);
    }

    ThrowAwayKey key{1024};
    // Loops replace this with a newly pushed screen, and pay and checked act on whichever one it
    // holds.
    std::shared_ptr<QXMeTopUpViewController> screen;
};

TEST_F(MoneyTopUpTest, AlipayIsChosenAtFirstAndEitherRowChoosesItsMethod)
{
    EXPECT_EQ(screen->textLabel()->text(), "充值");
    EXPECT_TRUE(screen->isZfb());
    EXPECT_TRUE(checked(QXMeTopUpViewController::kAlipayCheckTag));
    EXPECT_FALSE(checked(QXMeTopUpViewController::kWeChatCheckTag));
    shot("money-top-up");
    // A tap on a row must move both the flag and the ticks, so each is checked after the switch to
    // WeChat.
    tap(*screen->view(), "微信支付");
    EXPECT_FALSE(screen->isZfb());
    EXPECT_FALSE(checked(QXMeTopUpViewController::kAlipayCheckTag));
    EXPECT_TRUE(checked(QXMeTopUpViewController::kWeChatCheckTag));
    tap(*screen->view(), "支付宝客户端");
    EXPECT_TRUE(screen->isZfb());
    EXPECT_TRUE(checked(QXMeTopUpViewController::kAlipayCheckTag));
}

TEST_F(MoneyTopUpTest, AmountsOfOneToTenThousandAreOrderedWithTwoPlacesAndPaidWithAlipay)
{
    // Both limits are included. The range is tested before rounding: 0.999 is refused although two
    // places would make it 1.00. Text after a leading number is ignored, so "88元" orders 88.00,
    // while "abc" yields no amount.
    const struct {
        const char* typed;
        const char* ordered; // none: refused
    } cases[] = {
        {"0.99", nullptr}, {"10000.01", nullptr}, {"abc", nullptr}, {"0.999", nullptr}, {"-5", nullptr},
        {"1", "1.00"},     {"10000", "10000.00"}, {"12.345", "12.35"}, {"88元", "88.00"},
    };
    for (const auto& c : cases) {
        server().server().clearLog();
        platform::Toast::resetForTesting();
        // The request log and toasts are cleared for each case, but recorded payments pile up, so
        // a new one is found by comparing counts.
        const size_t paid = AlipayKitControl::payments().size();
        pay(c.typed);
        if (!c.ordered) {
            EXPECT_TRUE(sentTo(kTopUpOrders).empty()) << c.typed;
            EXPECT_EQ(lastToast(), "请输入正确的充值金额！") << c.typed;
        } else {
            ASSERT_EQ(sentTo(kTopUpOrders).size(), 1u) << c.typed;
            EXPECT_EQ(sentTo(kTopUpOrders)[0].query, "accessToken=" + personToken + "&type=3&amount=" + c.ordered);
            ASSERT_EQ(AlipayKitControl::payments().size(), paid + 1) << c.typed;
            // The amount must agree in three places: the order request, total_fee and the
            // description the payer reads.
            const std::string order = AlipayKitControl::payments().back().orderString;
            EXPECT_EQ(orderValue(order, "total_fee"), c.ordered);
            EXPECT_EQ(orderValue(order, "subject"), "Vellin者充值");
            EXPECT_EQ(orderValue(order, "body"), std::string("Vellin者余额充值") + c.ordered + "元");
            EXPECT_EQ(orderValue(order, "notify_url"), server().url("/wapi/pay/alipayNotify"));
            EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
        }
        // The next case gets a new screen, so no typed text or unfinished payment carries over.
        screen = push(std::make_shared<QXMeTopUpViewController>());
    }
}

TEST_F(MoneyTopUpTest, APaidTopUpClosesTheScreenAndAFailedOneShowsBothToasts)
{
    pay("20");
    ASSERT_TRUE(AlipayKitControl::finishInApp("6001", "用户中途取消"));
    settle();
    const auto& shown = platform::Toast::history();
    // Needed before the index below, since size() - 2 is unsigned and would wrap around with fewer
    // than two toasts.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "支付失败！");
    EXPECT_EQ(shown.back(), "用户中途取消");
    EXPECT_EQ(front(), screen);
    EXPECT_EQ(screen->numField()->text(), "20") << "the amount stays";

    // Pays again without typing, which works only because the failed attempt left the amount in
    // the field.
    tap(*screen->view(), "确认支付");
    settle();
    ASSERT_TRUE(AlipayKitControl::finishInApp("9000", ""));
    settle();
    EXPECT_EQ(lastToast(), "支付成功！");
    EXPECT_NE(front(), screen);
}

TEST_F(MoneyTopUpTest, WeChatPayAsksForThePrepayDataOfTheOrderAndHandsItOn)
{
    tap(*screen->view(), "微信支付");
    pay("50");
    // WeChat takes two requests, the order and then its prepay data, before anything reaches the
    // kit.
    ASSERT_EQ(sentTo(kTopUpOrders).size(), 1u);
    ASSERT_EQ(sentTo(kTopUpPrepay).size(), 1u);
    EXPECT_TRUE(AlipayKitControl::payments().empty());
    ASSERT_EQ(WeChatKitControl::payRequests().size(), 1u);
    EXPECT_TRUE(WeChatKitControl::payRequests()[0].prepayId.starts_with("wx"));
    EXPECT_EQ(WeChatKitControl::payRequests()[0].partnerId, "1900000109");
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());

    // Only the second step is refused: the order still succeeds, so the toast comes from the
    // prepay reply and the count of WeChat requests stays at 1.
    server().server().setReply("GET", kTopUpPrepay, refusal(22, "订单已支付"));
    tap(*screen->view(), "确认支付");
    settle();
    EXPECT_EQ(lastToast(), "订单已支付");
    EXPECT_EQ(WeChatKitControl::payRequests().size(), 1u);
}

TEST_F(MoneyTopUpTest, TheMethodCountsAsItIsWhenTheOrderComesBackAndASecondTapWaits)
{
    // Holding the order's reply opens a gap between the tap and the choice of provider, in which
    // the method can be changed.
    server().server().setReply("GET", kTopUpOrders, heldReply(successBody(Json{{"orderId", "QX1"}, {"content", "c"}, {"amount", "30.00"}})));
    server().server().setReply("GET", kTopUpPrepay, success(Json{{"prepay_id", "wx1"}, {"nonce_str", "n"}, {"reSign", {{"timestamp", 1}}}}));
    // The steps of pay are written out without its settle, because the reply is still held.
    ASSERT_TRUE(platform::finger::type(*screen->numField(), "30"));
    tap(*screen->view(), "确认支付");
    // The order must be on its way with Alipay chosen before the choice changes, or the test would
    // show nothing about a change in between.
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    EXPECT_FALSE(platform::finger::isWithinReach(*screen->view()->viewWithTag(QXMeTopUpViewController::kPayTag)))
        << "the overlay covers the screen";
    // The choice changes under the overlay all the same (as the accessibility actions of the rows
    // change it): the order's reply reads the method then. A second order is never asked.
    std::static_pointer_cast<platform::Button>(screen->view()->viewWithTag(QXMeTopUpViewController::kWeChatRowTag))
        ->sendActionsForControlEvents(platform::TouchUpInside);
    // Sending the action goes straight to the button's handlers, past the overlay that stops a
    // finger. The second order must therefore be held back by the screen's own state.
    std::static_pointer_cast<platform::Button>(screen->view()->viewWithTag(QXMeTopUpViewController::kPayTag))
        ->sendActionsForControlEvents(platform::TouchUpInside);
    server().server().releaseHeld(1);
    settle();
    EXPECT_EQ(sentTo(kTopUpOrders).size(), 1u) << "one order for two taps";
    ASSERT_EQ(sentTo(kTopUpPrepay).size(), 1u);
    // QX1 comes from the held order reply, which ties the prepay request to that order.
    EXPECT_EQ(sentTo(kTopUpPrepay)[0].query, "accessToken=" + personToken + "&orderId=QX1");
    // Alipay was chosen when the order was sent, so no payment here proves the method is read on
    // the reply.
    EXPECT_TRUE(AlipayKitControl::payments().empty());
    ASSERT_EQ(WeChatKitControl::payRequests().size(), 1u);
    EXPECT_EQ(WeChatKitControl::payRequests()[0].prepayId, "wx1");
}

TEST_F(MoneyTopUpTest, ARefusedOrderShowsTheServersMessage)
{
    // A refusal carries a message to show as it is. The 502 page is HTML with no such message, so
    // the general network text is expected instead.
    const struct {
        sampleserver::SampleReply reply;
        const char* message;
    } cases[] = {
        {refusal(34, "充值金额需在1元到1万元之间"), "充值金额需在1元到1万元之间"},
        {sampleserver::SampleReply::text("<html>busy</html>", 502, "text/html"), "访问出错，或者没有网络!"},
    };
    for (const auto& c : cases) {
        server().server().setReply("GET", kTopUpOrders, c.reply);
        platform::Toast::resetForTesting();
        pay("10");
        EXPECT_EQ(lastToast(), c.message);
        // The overlay must also go away after a failure, or it would keep covering the pay button.
        EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());
        EXPECT_TRUE(AlipayKitControl::payments().empty());
        screen = push(std::make_shared<QXMeTopUpViewController>());
    }
}

} // namespace
