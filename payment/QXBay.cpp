/*
 * Starts a payment in the WeChat or Alipay app and passes its end to one delegate. sendPay and
 * sendTreasure each check settings and input, build and sign a request, then hand it to the
 * provider's kit; a check that fails reports payFailure and returns before the kit is called. A
 * WeChat result comes in through onResp, an Alipay result through the callback that runs
 * alipayDidEnd. The weakly held delegate is the state both paths share, so it has to be set before
 * a payment ends.
 */
#include "payment/QXBay.h"

#include "payment/Order.h"
#include "payment/RSADataSigner.h"
#include "payment/WXUtil.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/kits/Toast.h"
#include "platform/services/AlipayKit.h"
#include "platform/services/WeChatKit.h"

#include <cstdint>

namespace {

// A value the prepay data must carry: text, or a number.
bool hasValue(const platform::Json& value)
{
    // A numeric 0 passes, while an empty string, null or a boolean does not. The string test has
    // to come before get_ref, which needs a value that really is a string.
    return value.is_number() || (value.is_string() && !value.get_ref<const std::string&>().empty());
}

} // namespace

std::shared_ptr<QXBay> QXBay::sharedManager()
{
    // Made once, even when two threads ask first at the same time.
    static const std::shared_ptr<QXBay> shared = std::make_shared<QXBay>();
    return shared;
}

void QXBay::failure()
{
    // The locked pointer keeps the delegate alive during the call; once the delegate is gone,
    // nothing is called.
    if (auto listener = delegate())
        listener->payFailure();
}

std::string QXBay::genSign(const Params& signParams) const
{
    return WXUtil::paySign(signParams, platform::Settings::get("wechat_app_secret"));
}

void QXBay::sendPay(const platform::Json& prepayData)
{
    const std::string appId = platform::Settings::get("wechat_app_id");
    const std::string partnerId = platform::Settings::get("wechat_partner_id");
    // The secret is tested here too, because genSign reads it again later and relies on this
    // check.
    if (appId.empty() || partnerId.empty() || platform::Settings::get("wechat_app_secret").empty()) {
        platform::log("wechat pay: the merchant settings are not all set, nothing is paid");
        failure();
        return;
    }
    const platform::Json& prepayId = platform::valueForKey(prepayData, "prepay_id");
    const platform::Json& nonce = platform::valueForKey(prepayData, "nonce_str");
    const platform::Json& timestamp = platform::valueForKey(platform::valueForKey(prepayData, "reSign"), "timestamp");
    if (!hasValue(prepayId) || !hasValue(nonce) || !hasValue(timestamp)) {
        platform::log("wechat pay: the prepay data lacks a value, nothing is paid");
        failure();
        return;
    }

    platform::WeChatPayRequest request;
    request.partnerId = partnerId;
    request.prepayId = platform::stringValue(prepayId);
    // The hashed nonce goes into the request and into the signature below; signing the raw
    // "nonce_str" instead would make the two disagree.
    request.nonceStr = WXUtil::md5(platform::stringValue(nonce));
    request.timeStamp = static_cast<uint32_t>(platform::longLongValue(timestamp));
    request.package = "Sign=WXPay";
    // Signed from the request's own fields, after they are filled, so the signed values equal the
    // sent ones. The timestamp becomes text after its narrowing to 32 bits for the same reason.
    // Params is a sorted map, so the order of the pairs here does not matter.
    request.sign = genSign({{"appid", appId},
                            {"noncestr", request.nonceStr},
                            {"package", request.package},
                            {"partnerid", request.partnerId},
                            {"prepayid", request.prepayId},
                            {"timestamp", std::to_string(request.timeStamp)}});
    // On true nothing is reported yet: the outcome is left to onResp.
    if (!platform::WeChatKit::sendPayRequest(request))
        failure();
}

void QXBay::onResp(const platform::WeChatResponse& response)
{
    // Other response types return silently, so that they are not reported as failed payments.
    if (response.type != platform::WeChatResponse::Pay)
        return;
    if (response.errCode == 0) {
        if (auto listener = delegate())
            listener->paySuccess();
        return;
    }
    failure();
    platform::Toast::show("支付失败！");
}

void QXBay::sendTreasure(const Params& params)
{
    const std::string partner = platform::Settings::get("alipay_partner");
    const std::string seller = platform::Settings::get("alipay_seller");
    const std::string showUrl = platform::Settings::get("alipay_show_url");
    const std::string privateKey = platform::Settings::get("alipay_private_key");
    if (partner.empty() || seller.empty() || showUrl.empty() || privateKey.empty()) {
        platform::log("alipay: the merchant settings are not all set, nothing is paid");
        failure();
        return;
    }

    Order order;
    order.setPartner(partner);
    order.setSeller(seller);
    // Pairs each key with the Order setter that takes its value. A key absent from params skips
    // its setter, and keys not listed here are ignored.
    const std::pair<const char*, void (Order::*)(std::string)> given[] = {
        {"tradeNO", &Order::setTradeNO},
        {"productName", &Order::setProductName},
        {"productDescription", &Order::setProductDescription},
        {"amount", &Order::setAmount},
        {"alipay_notify_url", &Order::setNotifyURL},
    };
    for (const auto& [key, set] : given) {
        if (const auto found = params.find(key); found != params.end())
            (order.*set)(found->second);
    }
    order.setService("mobile.securitypay.pay");
    order.setPaymentType("1");
    order.setInputCharset("utf-8");
    order.setItBPay("30m");
    order.setShowUrl(showUrl);
    // A quote or an ampersand in a value would add pairs to what the merchant signs.
    if (!order.hasQuotableValues()) {
        platform::log("alipay: an order value holds a quote or an ampersand, nothing is paid");
        failure();
        return;
    }

    // Kept in one variable because the signature holds for exactly this text; the same string is
    // signed and then sent.
    const std::string orderText = order.description();
    const auto signer = RSADataSigner::initWithPrivateKey(privateKey);
    const std::optional<std::string> signedString = signer->signString(orderText);
    if (!signedString) {
        platform::log("alipay: the order could not be signed, nothing is paid");
        failure();
        return;
    }
    // With the signature abc, the order text is followed by &sign="abc"&sign_type= and the quoted
    // algorithm name.
    const std::string orderString = orderText + "&sign=\"" + *signedString + "\"&sign_type=\"" + signer->algorithmName() + "\"";
    // weak_from_this works because sharedManager owns the object through a shared_ptr; an instance
    // without such an owner would give an empty pointer, and the callback would do nothing.
    std::weak_ptr<QXBay> weakSelf = weak_from_this();
    platform::AlipayKit::payOrder(orderString, kAlipayScheme, [weakSelf](const platform::Json& resultDic) {
        if (auto self = weakSelf.lock())
            self->alipayDidEnd(resultDic);
    });
}

void QXBay::alipayDidEnd(const platform::Json& resultDic)
{
    // 9000 is the one status taken as paid; any other is reported as a failure, then the
    // provider's "memo" is shown.
    if (platform::intValue(platform::valueForKey(resultDic, "resultStatus")) == 9000) {
        if (auto listener = delegate())
            listener->paySuccess();
        return;
    }
    failure();
    platform::Toast::show(platform::stringValue(platform::valueForKey(resultDic, "memo")));
}
