#include "payment/WXUtil.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLConnection.h"

#include <algorithm>
#include <vector>

namespace {

constexpr double kXmlPostTimeout = 5;

} // namespace

std::string WXUtil::md5(const std::string& text) { return platform::md5HexUpper(text.substr(0, text.find('\0'))); }

std::string WXUtil::sha1(const std::string& text) { return platform::sha1Hex(text); }

std::string WXUtil::paySign(const std::map<std::string, std::string>& params, const std::string& key)
{
    std::vector<const std::pair<const std::string, std::string>*> ordered;
    for (const auto& pair : params)
        ordered.push_back(&pair);
    std::sort(ordered.begin(), ordered.end(), [](auto a, auto b) { return platform::compareNumeric(a->first, b->first) < 0; });
    std::string signedText;
    for (const auto* pair : ordered) {
        if (!pair->second.empty() && pair->first != "sign" && pair->first != "key")
            signedText += pair->first + "=" + pair->second + "&";
    }
    return md5(signedText + "key=" + key);
}

std::optional<std::string> WXUtil::httpSend(const std::string& url, const std::string& method, const std::string& data)
{
    platform::URLRequest request;
    request.url = url;
    request.method = method;
    request.body = data;
    request.headers = {{"Content-Type", "text/xml"}, {"charset", "UTF-8"}};
    request.timeoutInterval = kXmlPostTimeout;
    request.timeoutIntervalForResource = kXmlPostTimeout;
    auto reply = platform::URLConnection::sendSynchronousRequest(request);
    if (reply.error)
        return std::nullopt;
    return std::move(reply.body);
}
