#include "payment/payRequsestHandler.h"

#include "payment/WXUtil.h"
#include "payment/XMLHelper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"

#include <cstdlib>

namespace {

std::string escapedXmlText(const std::string& value)
{
    std::string escaped;
    for (char c : value) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string valueOr(const std::map<std::string, std::string>& dict, const std::string& key)
{
    const auto found = dict.find(key);
    return found == dict.end() ? std::string() : found->second;
}

} // namespace

std::shared_ptr<payRequsestHandler> payRequsestHandler::initMch_id(const std::string& app_id, const std::string& mch_id)
{
    auto handler = std::make_shared<payRequsestHandler>();
    handler->payUrl = platform::Settings::get("wechat_pay_url");
    handler->debugInfo.clear();
    handler->appid = app_id;
    handler->mchid = mch_id;
    return handler;
}

std::string payRequsestHandler::getDebugifo()
{
    std::string notes = std::move(debugInfo);
    debugInfo.clear();
    return notes;
}

std::string payRequsestHandler::createMd5Sign(const Params& dict) { return WXUtil::paySign(dict, spkey); }

std::string payRequsestHandler::genPackage(const Params& packageParams)
{
    std::string xml = "<xml>\n";
    for (const auto& [key, value] : packageParams)
        xml += "<" + key + ">" + escapedXmlText(value) + "</" + key + ">\n";
    xml += "<sign>" + createMd5Sign(packageParams) + "</sign>\n</xml>";
    return xml;
}

std::optional<std::string> payRequsestHandler::sendPrepay(const Params& prePayParams)
{
    std::optional<std::string> prepayId = prepay(prePayParams);
    platform::log("--------" + debugInfo);
    return prepayId;
}

std::optional<std::string> payRequsestHandler::prepay(const Params& prePayParams)
{
    if (payUrl.empty() || spkey.empty()) {
        // Without the merchant's settings an order cannot be signed or sent.
        last_errcode = NotSuccessful;
        debugInfo += "商户配置不全！\n";
        return std::nullopt;
    }
    const std::string xml = genPackage(prePayParams);
    debugInfo += "API链接:" + payUrl + "\n";
    const std::optional<std::string> reply = WXUtil::httpSend(payUrl, "POST", xml);

    XMLHelper helper;
    helper.startParse(reply.value_or(std::string()));
    const auto& result = helper.getDict();
    if (valueOr(result, "return_code") != "SUCCESS") {
        last_errcode = NotSuccessful;
        debugInfo += "接口返回错误！！！\n";
        return std::nullopt;
    }
    if (valueOr(result, "sign") != createMd5Sign(result)) {
        last_errcode = SignatureWrong;
        debugInfo += "服务器返回签名验证错误！！！\n";
        return std::nullopt;
    }
    if (valueOr(result, "result_code") != "SUCCESS")
        return std::nullopt;
    debugInfo += "获取预支付交易标示成功！\n";
    return valueOr(result, "prepay_id");
}

std::optional<payRequsestHandler::Params> payRequsestHandler::sendPay_demo()
{
    const long long now = static_cast<long long>(platform::RunLoop::main().now());
    std::srand(static_cast<unsigned>(now));
    const Params order{{"appid", appid},
                       {"mch_id", mchid},
                       {"device_info", "APP-001"},
                       {"nonce_str", std::to_string(std::rand())},
                       {"trade_type", "APP"},
                       {"body", "V3支付测试"},
                       {"notify_url", platform::Settings::get("wechat_pay_notify_url")},
                       {"out_trade_no", std::to_string(now)},
                       {"spbill_create_ip", platform::Settings::get("wechat_pay_client_ip")},
                       {"total_fee", "1"}};
    const std::optional<std::string> prepayId = sendPrepay(order);
    if (!prepayId) {
        debugInfo += "获取prepayid失败！\n";
        return std::nullopt;
    }
    const std::string timeStamp = std::to_string(now);
    Params pay{{"appid", appid},      {"noncestr", WXUtil::md5(timeStamp)}, {"package", "Sign=WXPay"},
               {"partnerid", mchid}, {"timestamp", timeStamp},             {"prepayid", *prepayId}};
    pay["sign"] = createMd5Sign(pay);
    debugInfo += "第二步签名成功\n";
    return pay;
}
