#pragma once

#include "payment/QXBayDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/services/WeChatResponseDelegate.h"

#include <map>
#include <memory>
#include <string>

// The one launcher of payments in another provider's app: a WeChat Pay request from the prepay
// data the app server returns, or an Alipay order signed here. It tells one delegate, the screen
// that loaded last, how a payment ended; main thread only.
//
// The merchant's configuration is settings: "wechat_app_id", "wechat_partner_id" and the pay key
// "wechat_app_secret" (the same value as the app secret); "alipay_partner", "alipay_seller",
// "alipay_show_url" and "alipay_private_key". When one that a payment needs is empty, or the data
// lacks a value, or a key cannot sign, no provider is asked and the delegate hears payFailure.
class QXBay : public platform::WeChatResponseDelegate, public std::enable_shared_from_this<QXBay> {
public:
    using Params = std::map<std::string, std::string>;

    static constexpr const char* kAlipayScheme = "QvoApp";

    static std::shared_ptr<QXBay> sharedManager();

    std::shared_ptr<QXBayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QXBayDelegate> delegate) { delegate_ = std::move(delegate); }

    // WeChat Pay of the prepay data: "prepay_id", "nonce_str", "reSign"."timestamp".
    void sendPay(const platform::Json& prepayData);
    // The WeChat signature of the parameters: the upper-case MD5 of "k=v&" in numeric key order
    // (empty values, "sign" and "key" left out), then "key=" and the pay key.
    std::string genSign(const Params& signParams) const;
    // Only a pay response counts: errCode 0 is paid.
    void onResp(const platform::WeChatResponse& response) override;
    // Alipay of the order: "tradeNO", "productName", "productDescription", "amount",
    // "alipay_notify_url".
    void sendTreasure(const Params& params);
    // No balance payment goes through the launcher.
    void sendBalance(const platform::Json& parameters) {}

    QXBay() = default;

private:
    void failure();
    void alipayDidEnd(const platform::Json& resultDic);

    std::weak_ptr<QXBayDelegate> delegate_;
};
