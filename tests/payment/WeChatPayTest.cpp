/*
 * Checks WeChat payment from both ends. QXBay turns the server's prepay data into a signed request
 * for the WeChat app and passes the app's response to its delegate; payRequsestHandler posts the
 * unified order itself, verifies the reply's signature and takes the prepay id from it. Both sign
 * in the same way: the fields in key order as name=value&, then key= with the pay key, hashed to
 * upper-case MD5. WeChatKitControl stands in for the WeChat app, the sample server for the
 * merchant API. QXBay is one shared object, so the fixture sets its settings and delegate anew for
 * each test.
 */
#include "tests/support/AppTest.h"
#include "tests/support/BlockingCall.h"
#include "tests/support/MediaServer.h"

#include "payment/QXBay.h"
#include "payment/WXUtil.h"
#include "payment/XMLHelper.h"
#include "payment/payRequsestHandler.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/WeChatKit.h"
#include "platform/services/WeChatKitControl.h"

#include <optional>
#include <thread>

using platform::Json;
using platform::WeChatKitControl;
using platform::WeChatResponse;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

constexpr const char* kAppId = "wx0123456789abcdef";
constexpr const char* kPartnerId = "1900000109";
// Kept in the setting wechat_app_secret, but used as the signing key that closes each signed text.
constexpr const char* kPayKey = "0123456789abcdef0123456789abcdef";

// What the launcher told its delegate.
class PayListener : public QXBayDelegate {
public:
    void paySuccess() override { heard.push_back("success"); }
    void payFailure() override { heard.push_back("failure"); }
    // In the order heard; tests with several cases clear it between rounds.
    std::vector<std::string> heard;
};

// Sets up a complete merchant, so a test that wants a refusal takes one piece away.
class WeChatPayTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        platform::Settings::set("wechat_app_id", kAppId);
        platform::Settings::set("wechat_partner_id", kPartnerId);
        platform::Settings::set("wechat_app_secret", kPayKey);
        platform::WeChatKit::registerApp(kAppId, "qvo");
        QXBay::sharedManager()->setDelegate(listener);
    }
    // The time stamp sits inside reSign, the other two values at the top. It is taken as Json so
    // that a test can pass a number or text.
    static Json prepay(Json timestamp) { return Json{{"prepay_id", "wx2016070120000001"}, {"nonce_str", "5K8264ILTKCH16CQ"}, {"reSign", {{"timestamp", timestamp}}}}; }

    // The fixture has to own the listener, because QXBay does not keep its delegate alive.
    std::shared_ptr<PayListener> listener = std::make_shared<PayListener>();
};

TEST_F(WeChatPayTest, TheSignatureSkipsEmptyValuesAndTheSignAndKeyEntriesInNumericKeyOrder)
{
    const auto bay = QXBay::sharedManager();
    const struct {
        const char* name;
        QXBay::Params params;
        // The expected text up to the key. Every pair ends in &, so key= follows directly; with no
        // pairs the key part alone is hashed. Numbers inside names count by value: k9 comes before
        // k10, where plain text order would give k1, k10, k9.
        std::string signedText;
    } cases[] = {
        {"the pay request's six", {{"appid", "wx1"}, {"noncestr", "N"}, {"package", "Sign=WXPay"}, {"partnerid", "19"}, {"prepayid", "p"}, {"timestamp", "7"}},
         "appid=wx1&noncestr=N&package=Sign=WXPay&partnerid=19&prepayid=p&timestamp=7&"},
        {"empty package", {{"appid", "wx1"}, {"package", ""}, {"timestamp", "7"}}, "appid=wx1&timestamp=7&"},
        {"sign and key", {{"sign", "OLD"}, {"key", "other"}, {"appid", "wx1"}}, "appid=wx1&"},
        {"digits by value", {{"k10", "c"}, {"k9", "b"}, {"k1", "a"}}, "k1=a&k9=b&k10=c&"},
        {"nothing", {}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bay->genSign(c.params), platform::md5HexUpper(c.signedText + "key=" + kPayKey)) << c.name;
}

TEST_F(WeChatPayTest, APayRequestCarriesTheHashedNonceAndTheTimeStampHoweverItCame)
{
    const auto bay = QXBay::sharedManager();
    // The same moment as a number and then as text; both must give the same request and the same
    // signature.
    bay->sendPay(prepay(1467288000));
    bay->sendPay(prepay("1467288000"));
    // Without this count the loop below would pass on an empty list.
    ASSERT_EQ(WeChatKitControl::payRequests().size(), 2u);
    // The upper-case MD5 of the server's nonce, not the nonce itself.
    const std::string nonce = "5E8F3A4E9907BBEDA827372C06448735";
    for (const auto& request : WeChatKitControl::payRequests()) {
        EXPECT_EQ(request.partnerId, kPartnerId);
        EXPECT_EQ(request.prepayId, "wx2016070120000001");
        EXPECT_EQ(request.nonceStr, nonce);
        EXPECT_EQ(request.timeStamp, 1467288000u);
        EXPECT_EQ(request.package, "Sign=WXPay");
        // The signature covers the hashed nonce, as sent in the request, so the two have to change
        // together.
        EXPECT_EQ(request.sign, platform::md5HexUpper(std::string("appid=") + kAppId + "&noncestr=" + nonce + "&package=Sign=WXPay&partnerid=" +
                                                      kPartnerId + "&prepayid=wx2016070120000001&timestamp=1467288000&key=" + kPayKey));
    }
    // Sending is no outcome yet: the delegate hears something only when a response comes or the
    // request cannot be made.
    EXPECT_TRUE(listener->heard.empty()) << "nothing is awaited";
}

TEST_F(WeChatPayTest, WithoutItsSettingsOrAValueNothingGoesToWeChatAndTheDelegateHearsAFailure)
{
    const struct {
        const char* name;
        // Null leaves all the settings in place, so the fault of that case lies in its data.
        const char* emptySetting;
        Json data;
    } cases[] = {
        {"no app id", "wechat_app_id", prepay(1)},
        {"no partner", "wechat_partner_id", prepay(1)},
        {"no pay key", "wechat_app_secret", prepay(1)},
        {"no prepay id", nullptr, Json{{"nonce_str", "n"}, {"reSign", {{"timestamp", 1}}}}},
        {"empty nonce", nullptr, Json{{"prepay_id", "p"}, {"nonce_str", ""}, {"reSign", {{"timestamp", 1}}}}},
        {"no time stamp", nullptr, Json{{"prepay_id", "p"}, {"nonce_str", "n"}, {"reSign", Json::object()}}},
        {"no reSign", nullptr, Json{{"prepay_id", "p"}, {"nonce_str", "n"}}},
        {"not an object", nullptr, Json("wx")},
    };
    for (const auto& c : cases) {
        // Restored in every round, since the round before may have emptied one of them.
        platform::Settings::set("wechat_app_id", kAppId);
        platform::Settings::set("wechat_partner_id", kPartnerId);
        platform::Settings::set("wechat_app_secret", kPayKey);
        if (c.emptySetting)
            platform::Settings::set(c.emptySetting, "");
        listener->heard.clear();
        QXBay::sharedManager()->sendPay(c.data);
        // The list is not cleared between rounds, so one request slipping out would fail the
        // rounds after it as well.
        EXPECT_TRUE(WeChatKitControl::payRequests().empty()) << c.name;
        EXPECT_EQ(listener->heard, std::vector<std::string>{"failure"}) << c.name;
    }
    platform::Settings::set("wechat_app_secret", kPayKey);
    // The counterpart to the cases: with everything present the request goes out, so the refusals
    // came from the missing piece.
    QXBay::sharedManager()->sendPay(prepay(1));
    EXPECT_EQ(WeChatKitControl::payRequests().size(), 1u) << "all set, it goes";
}

TEST_F(WeChatPayTest, OnlyAPayResponseCountsAndAFailedOneIsToasted)
{
    const struct {
        // The type is looked at before the code: an Other response with -1 is neither passed on
        // nor toasted.
        WeChatResponse::Type type;
        int errCode;
        std::vector<std::string> heard;
        bool toasted;
    } cases[] = {
        {WeChatResponse::Pay, 0, {"success"}, false},
        {WeChatResponse::Pay, -2, {"failure"}, true},
        {WeChatResponse::Pay, -1, {"failure"}, true},
        {WeChatResponse::Other, -1, {}, false},
        {WeChatResponse::Other, 0, {}, false},
    };
    for (const auto& c : cases) {
        listener->heard.clear();
        // The Other cases follow failed ones, whose toast would otherwise still be the last one.
        platform::Toast::resetForTesting();
        WeChatKitControl::respond(QXBay::sharedManager(), {c.type, c.errCode, ""});
        // Work queued on the main run loop has to run before the delegate and the toast are
        // checked.
        platform::RunLoop::main().drain();
        EXPECT_EQ(listener->heard, c.heard) << c.errCode;
        // Compares two truth values, so a toast that should not appear fails just as a missing one
        // does.
        EXPECT_EQ(lastToast() == "支付失败！", c.toasted) << c.errCode;
    }
}

TEST_F(WeChatPayTest, TheLastDelegateSetHearsAndAGoneOneHearsNothing)
{
    auto later = std::make_shared<PayListener>();
    QXBay::sharedManager()->setDelegate(later);
    // An empty object has no prepay id, which makes the shortest way to a failure the delegate
    // must hear.
    QXBay::sharedManager()->sendPay(Json::object());
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(later->heard, std::vector<std::string>{"failure"});
    // Drops the last owner; delegate() then gives nothing, which shows that the manager holds no
    // ownership.
    later.reset();
    EXPECT_FALSE(QXBay::sharedManager()->delegate());
    // With no delegate left, the failure must not go back to the listener that was replaced.
    QXBay::sharedManager()->sendPay(Json::object());
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(WeChatPayTest, DigestsTakeUtf8BytesTheMd5OnlyUpToAZeroByte)
{
    EXPECT_EQ(WXUtil::md5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(WXUtil::md5("中文密码123"), "4B549E6C35E274DC10957F8695A70321");
    // The length is given because a plain literal would end at the zero byte when the string is
    // built. The digest equals that of "abc", so "def" was not read.
    EXPECT_EQ(WXUtil::md5(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(WXUtil::md5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(WXUtil::sha1("中文密码123"), "99316529eb22b019612f4f558ad7100e4930ae62");
    // SHA-1 reads past the zero byte: "a" alone would give a digest starting with 86f7e437. Its
    // digits are lower case, unlike those of md5.
    EXPECT_EQ(WXUtil::sha1(std::string("a\0b", 3)), "4a3dec2d1f8245280855c42db0ee4239f917fdb8");
}

TEST_F(WeChatPayTest, TheFlatParseKeepsTheLastTextBeforeEachEnd)
{
    const struct {
        const char* xml;
        // At each end tag the last text seen is stored under that tag's name. In the first case
        // </xml> therefore gets b's "2"; a line break before it leaves it without an entry. An
        // empty <b/> takes over the "1" of the element before, a repeated name keeps its later
        // value, and an end tag named root gets no entry. Broken XML leaves nothing, not even the
        // elements already closed.
        std::map<std::string, std::string> dict;
    } cases[] = {
        {"<xml><a>1</a><b>2</b></xml>", {{"a", "1"}, {"b", "2"}, {"xml", "2"}}},
        {"<xml><a>1</a><b>2</b>\n</xml>", {{"a", "1"}, {"b", "2"}}},
        {"<xml>\n<return_code><![CDATA[SUCCESS]]></return_code>\n</xml>", {{"return_code", "SUCCESS"}}},
        {"<xml><a>1</a><b/><a>3</a>\n</xml>", {{"a", "3"}, {"b", "1"}}},
        {"<root><a>x &amp; y</a></root>", {{"a", "x & y"}}},
        {"<xml><a>1</a><b>2</xml>", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        // A new helper for each case, so no entry of an earlier document can remain.
        XMLHelper helper;
        helper.startParse(c.xml);
        EXPECT_EQ(helper.getDict(), c.dict) << c.xml;
    }
}

// The merchant API's unified order, on the sample server: answers the reply given and keeps what came.
class UnifiedOrderTest : public WeChatPayTest {
protected:
    void SetUp() override
    {
        WeChatPayTest::SetUp();
        // Set before the handler is made; tests that change the address also make a new handler
        // after it.
        platform::Settings::set("wechat_pay_url", server().url("/pay/unifiedorder"));
        platform::Settings::set("wechat_pay_notify_url", "http://127.0.0.1/notify");
        platform::Settings::set("wechat_pay_client_ip", "127.0.0.1");
        handler = payRequsestHandler::initMch_id(kAppId, kPartnerId);
        // The key is not part of initMch_id, so every new handler needs this call before it can
        // send.
        handler->setKey(kPayKey);
    }
    void answer(const std::string& xml) { server().server().setReply("POST", "/pay/unifiedorder", SampleReply::text(xml, 200, "text/xml")); }
    // The reply WeChat gives, signed with the key unless told otherwise.
    static std::string reply(const std::string& returnCode, const std::string& resultCode, const std::string& sign = {})
    {
        // The fields stand in key order here but in another order in the XML, so the receiver has
        // to sort them before it checks the signature. The sign element itself is not signed.
        const std::string signedText = "appid=" + std::string(kAppId) + "&mch_id=" + kPartnerId + "&prepay_id=wx201607&result_code=" + resultCode +
                                       "&return_code=" + returnCode + "&key=" + kPayKey;
        // Some values come in CDATA and some plain, and both must read the same. The line break
        // before </xml> keeps the flat parse from giving xml an entry of its own.
        return "<xml>\n<return_code><![CDATA[" + returnCode + "]]></return_code>\n<appid><![CDATA[" + kAppId + "]]></appid>\n<mch_id>" +
               kPartnerId + "</mch_id>\n<result_code>" + resultCode + "</result_code>\n<prepay_id>wx201607</prepay_id>\n<sign>" +
               (sign.empty() ? platform::md5HexUpper(signedText) : sign) + "</sign>\n</xml>";
    }
    // Off the main thread, as the blocking post must be.
    template <class Result>
    Result offMain(std::function<Result()> work)
    {
        // Needs a Result that can be made empty. join() comes before the read, so no lock is
        // needed; the main thread stands still until then, so work that waits for it would never
        // end.
        Result result;
        std::thread worker([&] { result = work(); });
        worker.join();
        return result;
    }
    std::optional<std::string> sendPrepay(const payRequsestHandler::Params& params)
    {
        // Capturing by reference is fine, because offMain() returns only after the work is done.
        return offMain<std::optional<std::string>>([&] { return handler->sendPrepay(params); });
    }

    std::shared_ptr<payRequsestHandler> handler;
};

// Escaping belongs to the XML alone: the body travels as 武术&lt;课&gt;&amp;更多, while the signature
// is taken over the raw 武术<课>&更多. Signing the escaped text would give another digest.
TEST_F(UnifiedOrderTest, TheOrderGoesAsEscapedXmlWithItsSignature)
{
    answer(reply("SUCCESS", "SUCCESS"));
    EXPECT_EQ(sendPrepay({{"body", "武术<课>&更多"}, {"total_fee", "1"}}), std::optional<std::string>("wx201607"));
    EXPECT_EQ(handler->getLasterrCode(), 0);
    const auto sent = server().server().requestsTo("/pay/unifiedorder");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].contentType, "text/xml");
    EXPECT_EQ(sent[0].body, "<xml>\n<body>武术&lt;课&gt;&amp;更多</body>\n<total_fee>1</total_fee>\n<sign>" +
                                platform::md5HexUpper(std::string("body=武术<课>&更多&total_fee=1&key=") + kPayKey) + "</sign>\n</xml>");
}

TEST_F(UnifiedOrderTest, AReplyThatFailedOrIsWronglySignedGivesNoPrepayId)
{
    const struct {
        const char* name;
        // Both FAIL replies carry a correct signature, so it is the code in them that turns them
        // down.
        std::string xml;
        // A result code of FAIL leaves 0 here although no prepay id comes back, so a caller has to
        // look at the returned value and not at this code alone.
        long long errcode;
        // A piece the notes must contain, not their whole text.
        const char* note;
    } cases[] = {
        {"return code FAIL", reply("FAIL", "SUCCESS"), 2, "接口返回错误！！！"},
        {"no XML", "<html>busy</html", 2, "接口返回错误！！！"},
        {"wrong signature", reply("SUCCESS", "SUCCESS", "0123456789ABCDEF0123456789ABCDEF"), 1, "服务器返回签名验证错误！！！"},
        {"result code FAIL", reply("SUCCESS", "FAIL"), 0, "API链接:"},
    };
    for (const auto& c : cases) {
        // A new handler for each case, so the code and the notes belong to that case only.
        handler = payRequsestHandler::initMch_id(kAppId, kPartnerId);
        handler->setKey(kPayKey);
        answer(c.xml);
        EXPECT_FALSE(sendPrepay({{"total_fee", "1"}})) << c.name;
        EXPECT_EQ(handler->getLasterrCode(), c.errcode) << c.name;
        // Copied once, because reading empties the notes; a second call for the failure message
        // would print nothing.
        const std::string notes = handler->getDebugifo();
        EXPECT_NE(notes.find(c.note), std::string::npos) << c.name << ": " << notes;
        EXPECT_EQ(handler->getDebugifo(), "") << "read once";
    }
}

TEST_F(UnifiedOrderTest, NeitherTheNotesNorTheLogCarryTheKeyTheXmlOrASignature)
{
    answer(reply("SUCCESS", "SUCCESS"));
    ASSERT_TRUE(sendPrepay({{"total_fee", "1"}}));
    const std::string notes = handler->getDebugifo();
    // The notes are first shown to hold their normal lines, so the searches below do not pass
    // merely because the notes are empty.
    EXPECT_NE(notes.find("API链接:" + server().url("/pay/unifiedorder")), std::string::npos) << notes;
    EXPECT_NE(notes.find("获取预支付交易标示成功！"), std::string::npos) << notes;
    // The signature the handler sends for this order: total_fee is its only field, followed by the
    // key.
    const std::string requestSign = platform::md5HexUpper(std::string("total_fee=1&key=") + kPayKey);
    // Four texts are searched for: the key, the start of an XML body, the key= that ends a signed
    // text, and the request's signature.
    for (const std::string& line : platform::Log::captured())
        for (const std::string& secret : {std::string(kPayKey), std::string("<xml>"), std::string("key="), requestSign})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
    for (const std::string& secret : {std::string(kPayKey), std::string("<xml>"), std::string("key="), requestSign})
        EXPECT_EQ(notes.find(secret), std::string::npos) << notes;
}

TEST_F(UnifiedOrderTest, WithoutTheEndpointOrTheKeyNothingIsSent)
{
    // The server would answer with success, so a missing prepay id can only come from the handler
    // holding back.
    answer(reply("SUCCESS", "SUCCESS"));
    handler->setKey("");
    EXPECT_FALSE(sendPrepay({{"total_fee", "1"}})) << "no key";

    platform::Settings::set("wechat_pay_url", "");
    handler = payRequsestHandler::initMch_id(kAppId, kPartnerId);
    // The key is given again, so that the endpoint is the only thing lacking this time.
    handler->setKey(kPayKey);
    EXPECT_FALSE(sendPrepay({{"total_fee", "1"}})) << "no endpoint";
    EXPECT_EQ(handler->getLasterrCode(), payRequsestHandler::NotSuccessful);
    // Looked at after both attempts, so it covers the missing key as well as the missing endpoint.
    EXPECT_TRUE(server().server().requestsTo("/pay/unifiedorder").empty());
}

TEST_F(UnifiedOrderTest, TheSampleOrderEndsInSignedParametersForTheWeChatApp)
{
    answer(reply("SUCCESS", "SUCCESS"));
    const auto pay = offMain<std::optional<payRequsestHandler::Params>>([&] { return handler->sendPay_demo(); });
    ASSERT_TRUE(pay);
    // Whole seconds of the main run loop's clock. The same text serves as the time stamp and as
    // the order number in out_trade_no.
    const std::string now = std::to_string(static_cast<long long>(platform::RunLoop::main().now()));
    // The nonce for the app is derived from the time stamp, so it can be computed here; the one in
    // the order cannot.
    const std::string nonce = platform::md5HexUpper(now);
    // The whole map is compared, so an added parameter fails it. The signature covers the six
    // others, in key order.
    EXPECT_EQ(*pay, (payRequsestHandler::Params{
                        {"appid", kAppId},
                        {"noncestr", nonce},
                        {"package", "Sign=WXPay"},
                        {"partnerid", kPartnerId},
                        {"timestamp", now},
                        {"prepayid", "wx201607"},
                        {"sign", platform::md5HexUpper(std::string("appid=") + kAppId + "&noncestr=" + nonce + "&package=Sign=WXPay&partnerid=" +
                                                       kPartnerId + "&prepayid=wx201607&timestamp=" + now + "&key=" + kPayKey)},
                    }));
    const auto sent = server().server().requestsTo("/pay/unifiedorder");
    ASSERT_EQ(sent.size(), 1u);
    // Reads the posted body back through the flat parser, so the check does not depend on the
    // order of the elements.
    XMLHelper order;
    order.startParse(sent[0].body);
    const auto& fields = order.getDict();
    // Checks only the fields listed; a missing one compares as "(none)" and is reported, where
    // at() would throw.
    for (const auto& [key, value] : std::map<std::string, std::string>{{"appid", kAppId}, {"mch_id", kPartnerId}, {"device_info", "APP-001"},
                                                                      {"trade_type", "APP"}, {"body", "V3支付测试"}, {"total_fee", "1"},
                                                                      {"out_trade_no", now}, {"notify_url", "http://127.0.0.1/notify"},
                                                                      {"spbill_create_ip", "127.0.0.1"}})
        EXPECT_EQ(fields.count(key) ? fields.at(key) : "(none)", value) << key;
    // Only its presence is checked, as its value is not fixed by this test.
    EXPECT_FALSE(fields.at("nonce_str").empty());

    // A failed order must stop before the parameters are signed: no map comes back, and a note
    // gives the reason.
    answer(reply("FAIL", "FAIL"));
    EXPECT_FALSE((offMain<std::optional<payRequsestHandler::Params>>([&] { return handler->sendPay_demo(); })));
    EXPECT_NE(handler->getDebugifo().find("获取prepayid失败！"), std::string::npos);
}

} // namespace

namespace {

// A merchant API that answers a byte now and then never idles the blocking post; its 5-second
// time-out still bounds the whole of it, and the order ends with no prepay id, as a failed one.
TEST_F(UnifiedOrderTest, ATricklingMerchantApiEndsThePostAtItsTimeOut)
{
    std::optional<MediaServer> merchant(std::in_place);
    merchant->serveTrickle("/pay/unifiedorder", "<xml>", "text/xml", 1, 0.01);
    platform::Settings::set("wechat_pay_url", merchant->url("/pay/unifiedorder"));
    // Made anew after the address has changed, and given its key, without which nothing would be
    // posted.
    handler = payRequsestHandler::initMch_id(kAppId, kPartnerId);
    handler->setKey(kPayKey);
    // Starts with a text, so the empty value expected below can only come from a call that
    // returned.
    std::optional<std::string> prepayId = "unset";
    const auto end = endTrickledCall(merchant, "/pay/unifiedorder", 3, 5, 2, [&] {
        prepayId = handler->sendPrepay({{"total_fee", "1"}});
    });
    ASSERT_TRUE(end.started);
    // An early end would mean that something other than the time-out had stopped the post.
    EXPECT_FALSE(end.endedEarly) << "the time-out has not passed";
    EXPECT_TRUE(end.endedAtBound);
    EXPECT_EQ(prepayId, std::nullopt);
    EXPECT_EQ(handler->getLasterrCode(), payRequsestHandler::NotSuccessful);
    // The same note as for a reply that cannot be read: for the caller, a time-out is one more
    // failed answer.
    EXPECT_NE(handler->getDebugifo().find("接口返回错误！！！"), std::string::npos);
}

} // namespace
