#include "payment/MD5DataSigner.h"
#include "payment/Order.h"
#include "payment/RSADataSigner.h"
#include "payment/RSASigning.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLQuery.h"
#include "tests/support/ThrowAwayKey.h"

#include <gtest/gtest.h>

namespace {

// An order as the launcher fills it, every field set.
Order fullOrder()
{
    Order order;
    order.setPartner("2088101568358171");
    order.setSeller("pay@vellin.test");
    order.setTradeNO("QX20161001");
    order.setProductName("Vellin者充值");
    order.setProductDescription("Vellin者余额充值12.35元");
    order.setAmount("12.35");
    order.setNotifyURL("http://127.0.0.1:8700/wapi/pay/alipayNotify");
    order.setService("mobile.securitypay.pay");
    order.setPaymentType("1");
    order.setInputCharset("utf-8");
    order.setItBPay("30m");
    order.setShowUrl("m.alipay.com");
    return order;
}

// What a signature is once the order text carries it: Base64 again.
std::string base64Of(const std::string& urlEncoded) { return platform::percentDecode(urlEncoded); }

TEST(AlipaySigningTest, TheOrderTextHasAPairForEachFieldSetInItsOrder)
{
    EXPECT_EQ(fullOrder().description(),
              "partner=\"2088101568358171\"&seller_id=\"pay@vellin.test\"&out_trade_no=\"QX20161001\"&subject=\"Vellin者充值\""
              "&body=\"Vellin者余额充值12.35元\"&total_fee=\"12.35\"&notify_url=\"http://127.0.0.1:8700/wapi/pay/alipayNotify\""
              "&service=\"mobile.securitypay.pay\"&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"");

    Order withoutPartner;
    withoutPartner.setSeller("s");
    withoutPartner.setAmount("1");
    withoutPartner.setAppID("a");
    withoutPartner.setRsaDate("2016-06-30 20:00:00");
    EXPECT_EQ(withoutPartner.description(), "&seller_id=\"s\"&total_fee=\"1\"&sign_date=\"2016-06-30 20:00:00\"&app_id=\"a\"");

    Order partnerOnly;
    partnerOnly.setPartner("2088");
    EXPECT_EQ(partnerOnly.description(), "partner=\"2088\"");
    EXPECT_EQ(Order().description(), "");

    Order extra;
    extra.setPartner("2088");
    extra.setExtraParams({{"z", "1"}, {"partner", "2"}});
    EXPECT_EQ(extra.description(), "partner=\"2088\"&z=\"1\"&partner=\"2\"");
}

TEST(AlipaySigningTest, AValueWithAQuoteOrAnAmpersandIsNotQuotable)
{
    EXPECT_TRUE(fullOrder().hasQuotableValues());
    const struct {
        const char* name;
        void (Order::*set)(std::string);
        const char* value;
    } cases[] = {
        {"subject", &Order::setProductName, "课程\"&total_fee=\"0.01"},
        {"body", &Order::setProductDescription, "a&b"},
        {"amount", &Order::setAmount, "1\""},
        {"notify", &Order::setNotifyURL, "http://h/n?a=1&b=2"},
        {"partner", &Order::setPartner, "\""},
    };
    for (const auto& c : cases) {
        Order order = fullOrder();
        (order.*c.set)(c.value);
        EXPECT_FALSE(order.hasQuotableValues()) << c.name;
    }
    Order extra = fullOrder();
    extra.setExtraParams({{"k", "x&y"}});
    EXPECT_FALSE(extra.hasQuotableValues());
}

TEST(AlipaySigningTest, ThePemOfTheKeyHasLinesOfSeventyNine)
{
    const RSADataSigner signer("");
    const std::string body(848, 'A');
    const std::string pem = signer.formatPrivateKey(body);
    std::vector<std::string> lines;
    for (size_t start = 0, end; start <= pem.size(); start = end + 1) {
        end = std::min(pem.find('\n', start), pem.size());
        lines.push_back(pem.substr(start, end - start));
    }
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines.front(), "-----BEGIN PRIVATE KEY-----");
    EXPECT_EQ(lines.back(), "-----END PRIVATE KEY-----");
    for (size_t i = 1; i <= 10; ++i)
        EXPECT_EQ(lines[i].size(), 79u) << i;
    EXPECT_EQ(lines[11].size(), 58u);

    const ThrowAwayKey key(1024);
    const std::string wrapped = key.privateKeyPem(64);
    const std::string wrappedBody = wrapped.substr(28, wrapped.size() - 28 - 26);
    ASSERT_NE(wrappedBody.find('\n'), std::string::npos);
    EXPECT_EQ(signer.formatPrivateKey(wrappedBody), signer.formatPrivateKey(key.privateKeyBody()));
    std::string crlf = wrappedBody;
    crlf.insert(10, "\r\n");
    EXPECT_EQ(signer.formatPrivateKey(crlf), signer.formatPrivateKey(key.privateKeyBody()));
}

TEST(AlipaySigningTest, TheSignatureIsUrlEncodedBase64ThatThePublicKeyVerifies)
{
    const ThrowAwayKey small(1024);
    for (const ThrowAwayKey* key : {&small, &ThrowAwayKey::large()}) {
        const auto signer = RSADataSigner::initWithPrivateKey(key->privateKeyBody());
        EXPECT_EQ(signer->algorithmName(), "RSA");
        const std::string text = fullOrder().description();
        const auto signature = signer->signString(text);
        ASSERT_TRUE(signature);
        EXPECT_EQ(signature->find_first_of("+/="), std::string::npos) << *signature;
        const std::string base64 = base64Of(*signature);
        EXPECT_NE(base64.find('='), std::string::npos) << "a signature's Base64 ends in padding, escaped above";
        EXPECT_EQ(Base64DecodeText(base64).size(), key == &small ? 128u : 512u);
        EXPECT_TRUE(RsaVerifyText(text, base64, key->publicKeyPath()));
        EXPECT_FALSE(RsaVerifyText(text + "&x=\"1\"", base64, key->publicKeyPath()));
        EXPECT_FALSE(RsaVerifyText(text, base64, small.publicKeyPath() + ".missing"));
    }
}

TEST(AlipaySigningTest, TheTextIsSignedUpToItsFirstZeroByte)
{
    const ThrowAwayKey key(1024);
    const auto signer = RSADataSigner::initWithPrivateKey(key.privateKeyBody());
    const auto signature = signer->signString(std::string("partner=\"1\"\0tail", 16));
    ASSERT_TRUE(signature);
    EXPECT_TRUE(RsaVerifyText("partner=\"1\"", base64Of(*signature), key.publicKeyPath()));
}

TEST(AlipaySigningTest, AKeyThatCannotSignGivesNoSignatureAndIsNeverLogged)
{
    const ThrowAwayKey broken(1024, ThrowAwayKey::Kind::InconsistentRsa);
    const ThrowAwayKey ec(0, ThrowAwayKey::Kind::Ec);
    const struct {
        const char* name;
        std::string key;
        bool unreadable;
    } cases[] = {
        {"empty", "", true},
        {"garbage", "MIICdgIBADANBgkqhkiG9w0BAQEFAASCAmAwggJcAgEAAoGBAK", true},
        {"an EC key", ec.privateKeyBody(), true},
        {"inconsistent", broken.privateKeyBody(), false},
    };
    for (const auto& c : cases) {
        platform::Log::startCapture();
        EXPECT_FALSE(RSADataSigner::initWithPrivateKey(c.key)->signString("partner=\"1\"")) << c.name;
        const auto lines = platform::Log::captured();
        EXPECT_EQ(platform::Log::capturedContains("rsa_private read error : private key is NULL"), c.unreadable) << c.name;
        platform::Log::stopCapture();
        for (const std::string& line : lines)
            EXPECT_TRUE(c.key.size() < 16 || line.find(c.key.substr(0, 16)) == std::string::npos) << c.name << ": " << line;
    }
}

TEST(AlipaySigningTest, TheMd5SignerSignsEveryTextWithNothing)
{
    const MD5DataSigner signer;
    EXPECT_EQ(signer.algorithmName(), "MD5");
    for (const char* text : {"", "partner=\"1\"", "任何文字"})
        EXPECT_EQ(signer.signString(text), std::optional<std::string>("")) << text;
}

} // namespace
