#include "tests/payment/WalletScreenTest.h"

#include "payment/QXBay.h"
#include "payment/QXZhiFuViewController.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/services/AlipayKitControl.h"
#include "platform/services/WeChatKit.h"
#include "platform/services/WeChatKitControl.h"
#include "platform/ui/ImageView.h"

using platform::AlipayKitControl;
using platform::Json;
using platform::WeChatKitControl;

namespace {

constexpr const char* kMoney = "/wapi/pay/UserMoney";
constexpr const char* kPagePay = "/wapi/pay/balancePay";

class PaidListener : public QXZhiFuViewControllerDelegate {
public:
    void Paysuccessful() override { ++told; }
    int told = 0;
};

// The coach (88.80 yuan of money) pays an order of 50 yuan for the venue's course on the page.
class PaymentPageTest : public WalletScreenTest {
protected:
    // The order of steps matters: the coach must be logged in and the catalogue must know the
    // goods before an order can be generated. A fatal failure in here makes gtest skip the test
    // body, so no test runs with an empty order id.
    void SetUp() override
    {
        WalletScreenTest::SetUp();
        logInAs(SampleUser::Coach);
        setUpMerchant(key);
        // The answer is the same for any item id: goods at 5000 cents, which is the 50 yuan the
        // page shows. The seller is 10003, not the paying coach, whose id is 10002.
        sampleserver::addSampleCatalogue(0, [](const std::string& itemId, const std::string&) {
            return std::optional<sampleserver::SampleGoods>(sampleserver::SampleGoods{"咏春小念头", "10003", 5000});
        });
        orderId = platform::stringValue(
            server().get("/wapi/pay/generateOrders", {{"accessToken", coachToken}, {"type", "0"}, {"id", "7001"}})["data"]["orderId"]);
        ASSERT_FALSE(orderId.empty());
    }
    // The page gets its order, texts and delegate before it is pushed, so they are in place when
    // it appears.
    std::shared_ptr<QXZhiFuViewController> open()
    {
        auto page = std::make_shared<QXZhiFuViewController>();
        page->setTitStr("咏春小念头");
        page->setOrderId(orderId);
        page->setAmount("50");
        page->setContent("咏春小念头精讲");
        page->setAlipay_notify_url(server().url("/wapi/pay/alipayNotify"));
        page->setDelegate(listener);
        return push(page);
    }
    // The tick images have consecutive tags in the order of the zfType values, so the method
    // number serves as the offset.
    bool checked(QXZhiFuViewController& page, int method)
    {
        return std::static_pointer_cast<platform::ImageView>(page.view()->viewWithTag(QXZhiFuViewController::kFirstCheckTag + method))->isHighlighted();
    }
    void payNow(QXZhiFuViewController& page)
    {
        tap(*page.view(), "立即支付");
        settle();
    }

    ThrowAwayKey key{1024};
    std::string orderId;
    std::shared_ptr<PaidListener> listener = std::make_shared<PaidListener>();
};

TEST_F(PaymentPageTest, ThePageShowsTheBalanceChosenWithTheMoneyAndTheAmount)
{
    auto page = open();
    EXPECT_EQ(page->textLabel()->text(), "咏春小念头");
    // The 8880 cents are shown as 88.8, without the closing zero.
    EXPECT_EQ(page->moneyText(), "可用余额 88.8 元");
    EXPECT_TRUE(find(*page->view(), "可用余额 88.8 元").typeName() == "Label");
    EXPECT_TRUE(find(*page->view(), "￥50").typeName() == "Label");
    EXPECT_EQ(page->zfType(), QXZhiFuViewController::Balance);
    // Going through all three methods proves that exactly one is ticked, not just that the right
    // one is.
    for (int method : {0, 1, 2})
        EXPECT_EQ(checked(*page, method), method == QXZhiFuViewController::Balance) << method;
    shot("payment-page");
    tap(*page->view(), "微信支付");
    EXPECT_EQ(page->zfType(), QXZhiFuViewController::WeChatPay);
    for (int method : {0, 1, 2})
        EXPECT_EQ(checked(*page, method), method == QXZhiFuViewController::WeChatPay) << method;
}

TEST_F(PaymentPageTest, AFailedLoadLeavesOneButtonThatLoadsAgain)
{
    server().server().setReply("GET", kMoney, refusal(5, "登录已失效，请重新登录"));
    auto page = open();
    EXPECT_EQ(lastToast(), "登录已失效，请重新登录");
    tap(*page->view(), "数据没有加载出来？点击屏幕加载！");
    settle();
    // The page asked once when it opened and once more for the tap. Two failures must still leave
    // a single retry button, not one on top of the other.
    EXPECT_EQ(sentTo(kMoney).size(), 2u);
    EXPECT_EQ(platform::finger::findViewsWithTag(*page->view(), QXZhiFuViewController::kRetryTag).size(), 1u);
    EXPECT_FALSE(platform::finger::findViewWithText(*page->view(), "立即支付"));
    shot("payment-page-retry");

    // Installing the wallet again puts the normal answer back in place of the refusal set above.
    sampleserver::installSampleWallet(server().server(), codes);
    tap(*page->view(), "数据没有加载出来？点击屏幕加载！");
    settle();
    EXPECT_FALSE(page->view()->viewWithTag(QXZhiFuViewController::kRetryTag));
    EXPECT_TRUE(find(*page->view(), "立即支付").typeName() == "Button");
}

TEST_F(PaymentPageTest, TheBalanceSetsAPasswordFirstThenPaysWithIt)
{
    auto page = open();
    // The coach has no pay password yet, so the pay button leads to the set pop-up first. Once
    // that has succeeded, a second pop-up asks for the password, and only its answer sends the
    // payment.
    payNow(*page);
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->starte(), QXPayPasswordView::SetNew);
    keys("12345");
    keys("12345");
    settle();
    EXPECT_TRUE(toasted("设置成功"));
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->starte(), QXPayPasswordView::Input);
    keys("12345");
    settle();
    ASSERT_EQ(sentTo(kPagePay).size(), 1u);
    EXPECT_EQ(sentTo(kPagePay)[0].query, "accessToken=" + coachToken + "&orderId=" + orderId + "&payPwd=12345");
    EXPECT_EQ(listener->told, 1);
    EXPECT_EQ(lastToast(), "支付成功!");
    EXPECT_NE(front(), page);
    // 8880 - 5000 = 3880 cents.
    EXPECT_EQ(sampleserver::sampleMoneyCents("10002"), 3880);
}

TEST_F(PaymentPageTest, AWrongPasswordShowsTheServersMessageAndThePageStays)
{
    // Sets the password directly at the server, so the page skips the set step and opens the
    // pop-up in input mode.
    server().get("/wapi/pay/UpdateOrResetPayPassWord", {{"accessToken", coachToken}, {"newPwd", "12345"}});
    auto page = open();
    payNow(*page);
    ASSERT_TRUE(popUp());
    EXPECT_EQ(popUp()->starte(), QXPayPasswordView::Input);
    keys("54321");
    settle();
    EXPECT_EQ(lastToast(), "支付密码错误");
    EXPECT_EQ(front(), page);
    EXPECT_EQ(listener->told, 0);
    EXPECT_EQ(sampleserver::sampleMoneyCents("10002"), 8880);
}

TEST_F(PaymentPageTest, AlipayPaysTheOrderAsOpenedWithoutAskingTheServer)
{
    auto page = open();
    tap(*page->view(), "支付宝客户端");
    // Cleared after the page has loaded its balance, so the empty log below speaks for the payment
    // alone.
    server().server().clearLog();
    payNow(*page);
    EXPECT_TRUE(server().server().requests().empty());
    ASSERT_EQ(AlipayKitControl::payments().size(), 1u);
    const std::string order = AlipayKitControl::payments()[0].orderString;
    // The leading & and both quotes belong to the searched text, so "50" cannot match inside a
    // longer amount such as "500".
    for (const std::string& pair : {"&out_trade_no=\"" + orderId + "\"", std::string("&subject=\"咏春小念头\""), std::string("&body=\"咏春小念头精讲\""),
                                   std::string("&total_fee=\"50\"")})
        EXPECT_NE(order.find(pair), std::string::npos) << pair;

    ASSERT_TRUE(AlipayKitControl::finishInApp("4000", "订单支付失败"));
    settle();
    const auto& shown = platform::Toast::history();
    // Guards the index below: with fewer than two toasts, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2], "支付失败!");
    EXPECT_EQ(shown.back(), "订单支付失败");
    EXPECT_EQ(front(), page);

    // The failed attempt leaves the page usable, and the same order can be tried again from it.
    payNow(*page);
    ASSERT_TRUE(AlipayKitControl::finishInApp("9000", ""));
    settle();
    EXPECT_EQ(listener->told, 1);
    EXPECT_NE(front(), page);
}

TEST_F(PaymentPageTest, WeChatPayHandsThePrepayDataOfTheOrderOn)
{
    auto page = open();
    tap(*page->view(), "微信支付");
    payNow(*page);
    ASSERT_EQ(sentTo("/wapi/pay/WeixinPrePay").size(), 1u);
    // No amount is sent: the server has it from the order.
    EXPECT_EQ(sentTo("/wapi/pay/WeixinPrePay")[0].query, "accessToken=" + coachToken + "&orderId=" + orderId);
    ASSERT_EQ(WeChatKitControl::payRequests().size(), 1u);
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty());

    // WeChat's answer arrives at the shared QXBay object, not at the page, and has to find its way
    // from there to the listener.
    WeChatKitControl::respond(QXBay::sharedManager(), {platform::WeChatResponse::Pay, 0, ""});
    settle();
    EXPECT_EQ(listener->told, 1);
    EXPECT_EQ(lastToast(), "支付成功!");
}

} // namespace
