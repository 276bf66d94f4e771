#include "net/QXServer.h"

#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URLQuery.h"

#include <algorithm>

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

namespace {

platform::Json masked(platform::Json value)
{
    const auto& keys = credentialKeys();
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (std::find(keys.begin(), keys.end(), it.key()) != keys.end())
                it.value() = "***";
            else
                it.value() = masked(std::move(it.value()));
        }
    } else if (value.is_array()) {
        for (auto& element : value)
            element = masked(std::move(element));
    }
    return value;
}

} // namespace

std::string loggedReply(std::string_view body)
{
    auto value = platform::parseJson(body);
    if (!value || !value->is_object())
        value = platform::parseJson(QXReply::failureBody());
    return platform::toJsonString(masked(value.value_or(platform::Json::object())));
}

} // namespace QXServer
