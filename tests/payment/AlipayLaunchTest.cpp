#include "tests/support/AppTest.h"
#include "tests/support/ThrowAwayKey.h"

#include "payment/QXBay.h"
#include "payment/RSASigning.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"
#include "platform/kits/Toast.h"
#include "platform/services/AlipayKitControl.h"

using platform::AlipayKitControl;

namespace {

class AlipayListener : public QXBayDelegate {
public:
    void paySuccess() override { heard.push_back("success"); }
    void payFailure() override { heard.push_back("failure"); }
    std::vector<std::string> heard;
};

// The launcher with a merchant whose key was made for the test.
class AlipayLaunchTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        configure(key.privateKeyBody());
        QXBay::sharedManager()->setDelegate(listener);
    }
    static void configure(const std::string& privateKey)
    {
        platform::Settings::set("alipay_partner", "2088101568358171");
        platform::Settings::set("alipay_seller", "pay@vellin.test");
        platform::Settings::set("alipay_show_url", "m.alipay.com");
        platform::Settings::set("alipay_private_key", privateKey);
    }
    static QXBay::Params order()
    {
        return {{"tradeNO", "QX20161001"},
                {"productName", "Vellin者充值"},
                {"productDescription", "Vellin者余额充值12.35元"},
                {"amount", "12.35"},
                {"alipay_notify_url", "http://127.0.0.1:8700/wapi/pay/alipayNotify"}};
    }

    ThrowAwayKey key{1024};
    std::shared_ptr<AlipayListener> listener = std::make_shared<AlipayListener>();
};

TEST_F(AlipayLaunchTest, TheOrderGoesSignedWithItsSignatureAndTypeAndTheScheme)
{
    QXBay::sharedManager()->sendTreasure(order());
    ASSERT_EQ(AlipayKitControl::payments().size(), 1u);
    const auto& payment = AlipayKitControl::payments()[0];
    EXPECT_EQ(payment.scheme, "QvoApp");
    const std::string orderText =
        "partner=\"2088101568358171\"&seller_id=\"pay@vellin.test\"&out_trade_no=\"QX20161001\"&subject=\"Vellin者充值\""
        "&body=\"Vellin者余额充值12.35元\"&total_fee=\"12.35\"&notify_url=\"http://127.0.0.1:8700/wapi/pay/alipayNotify\""
        "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"";
    ASSERT_EQ(payment.orderString.substr(0, orderText.size()), orderText);
    const std::string rest = payment.orderString.substr(orderText.size());
    ASSERT_TRUE(rest.starts_with("&sign=\"")) << rest;
    ASSERT_TRUE(rest.ends_with("\"&sign_type=\"RSA\"")) << rest;
    const std::string signature = rest.substr(7, rest.size() - 7 - 17);
    EXPECT_EQ(signature.find_first_of("+/=\""), std::string::npos);
    EXPECT_TRUE(RsaVerifyText(orderText, platform::percentDecode(signature), key.publicKeyPath()));
    EXPECT_TRUE(listener->heard.empty()) << "the payment waits for Alipay";
    for (const std::string& line : platform::Log::captured())
        EXPECT_EQ(line.find(signature.substr(0, 20)), std::string::npos) << "nothing signed is logged: " << line;
}

TEST_F(AlipayLaunchTest, OnlyStatus9000IsPaidAndAnyOtherShowsItsMemo)
{
    const struct {
        const char* status;
        const char* memo;
        std::vector<std::string> heard;
    } cases[] = {
        {"9000", "", {"success"}},
        {"6001", "用户中途取消", {"failure"}},
        {"4000", "订单支付失败", {"failure"}},
        {"8000", "正在处理中", {"failure"}},
    };
    for (const auto& c : cases) {
        listener->heard.clear();
        platform::Toast::resetForTesting();
        QXBay::sharedManager()->sendTreasure(order());
        ASSERT_TRUE(AlipayKitControl::finishInApp(c.status, c.memo));
        platform::RunLoop::main().drain();
        EXPECT_EQ(listener->heard, c.heard) << c.status;
        EXPECT_EQ(lastToast(), c.memo) << c.status;
    }
}

TEST_F(AlipayLaunchTest, AResultThatComesBackByTheSchemeNeverArrives)
{
    QXBay::sharedManager()->sendTreasure(order());
    ASSERT_TRUE(AlipayKitControl::finishThroughScheme());
    platform::RunLoop::main().drain();
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(AlipayLaunchTest, NothingIsPaidWithoutTheMerchantsSettingsAKeyThatSignsOrQuotableValues)
{
    const ThrowAwayKey broken(1024, ThrowAwayKey::Kind::InconsistentRsa);
    QXBay::Params quoted = order();
    quoted["productName"] = "课程\"&total_fee=\"0.01";
    QXBay::Params ampersand = order();
    ampersand["alipay_notify_url"] = "http://h/n?a=1&b=2";
    const struct {
        const char* name;
        const char* emptySetting;
        std::string privateKey;
        QXBay::Params params;
    } cases[] = {
        {"no partner", "alipay_partner", key.privateKeyBody(), order()},
        {"no seller", "alipay_seller", key.privateKeyBody(), order()},
        {"no show address", "alipay_show_url", key.privateKeyBody(), order()},
        {"no key", "alipay_private_key", key.privateKeyBody(), order()},
        {"a garbage key", nullptr, "bm90IGEga2V5", order()},
        {"an inconsistent key", nullptr, broken.privateKeyBody(), order()},
        {"a quote", nullptr, key.privateKeyBody(), quoted},
        {"an ampersand", nullptr, key.privateKeyBody(), ampersand},
    };
    for (const auto& c : cases) {
        configure(c.privateKey);
        if (c.emptySetting)
            platform::Settings::set(c.emptySetting, "");
        listener->heard.clear();
        QXBay::sharedManager()->sendTreasure(c.params);
        EXPECT_TRUE(AlipayKitControl::payments().empty()) << c.name;
        EXPECT_EQ(listener->heard, std::vector<std::string>{"failure"}) << c.name;
    }
    configure(key.privateKeyBody());
    QXBay::sharedManager()->sendTreasure(order());
    EXPECT_EQ(AlipayKitControl::payments().size(), 1u) << "all set, it goes";
}

} // namespace
