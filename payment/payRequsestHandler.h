#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

// The merchant side of WeChat Pay, on the device: signs parameter sets with the merchant key,
// posts a unified order as XML and checks the reply's signature, keeping a running note of the
// steps. The app server prepares payments instead, so nothing in the app uses it. Its posts
// block: call it from a background thread, one caller at a time.
//
// The endpoint, the sample notification address and the sample client address are the settings
// "wechat_pay_url", "wechat_pay_notify_url" and "wechat_pay_client_ip". The step notes name the
// endpoint and the outcome, never a key, a signature or the XML sent.
class payRequsestHandler {
public:
    using Params = std::map<std::string, std::string>;

    enum ErrorCode : long long { NoError = 0, SignatureWrong = 1, NotSuccessful = 2 };

    static std::shared_ptr<payRequsestHandler> initMch_id(const std::string& app_id, const std::string& mch_id);

    void setKey(const std::string& key) { spkey = key; }
    // The notes so far, which are then cleared.
    std::string getDebugifo();
    long long getLasterrCode() const { return last_errcode; }

    // The upper-case MD5 of "k=v&" for each key in numeric order (empty values, "sign" and "key"
    // left out), then "key=" and the merchant key.
    std::string createMd5Sign(const Params& dict);
    // <xml>, one element per parameter (values escaped), the signature, </xml>.
    std::string genPackage(const Params& packageParams);
    // Posts the order: the prepay id of a successful, correctly signed reply, else none.
    std::optional<std::string> sendPrepay(const Params& prePayParams);
    // A complete sample order of one fen, ending in the parameters the WeChat app pays with.
    std::optional<Params> sendPay_demo();

private:
    std::optional<std::string> prepay(const Params& prePayParams);

    std::string payUrl;
    long long last_errcode = NoError;
    std::string debugInfo;
    std::string appid;
    std::string mchid;
    std::string spkey;
};
