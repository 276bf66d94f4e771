#include "net/QXServer.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"

namespace QXServer {

std::string baseUrl()
{
    std::string base = platform::Settings::get("server_url", "http://127.0.0.1:8080");
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

std::string url(std::string_view path) { return baseUrl() + std::string(path); }

const std::vector<std::string>& credentialKeys()
{
    static const std::vector<std::string> keys{"accessToken", "token", "passWord", "oldPassword", "newPassword",
                                               "oldPwd", "newPwd", "payPwd", "codeNum"};
    return keys;
}

std::string maskCredentials(std::string_view urlOrQuery)
{
    return platform::maskQueryValues(std::string(urlOrQuery), credentialKeys());
}

} // namespace QXServer
