#include "net/QXReply.h"

#include <cctype>

namespace {

// "errcode" is read as an integer, so numeric text counts; anything else is no code at all.
bool readErrcode(const platform::Json& value, int& code)
{
    if (value.is_number()) {
        code = platform::intValue(value);
        return true;
    }
    if (!value.is_string())
        return false;
    const auto& text = value.get_ref<const std::string&>();
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i])))
        return false;
    code = platform::intValue(value);
    return true;
}

} // namespace

QXReply QXReply::decode(std::string_view body)
{
    QXReply reply;
    auto json = platform::parseJson(body);
    if (!json || !json->is_object())
        return reply;
    int code = 0;
    if (!readErrcode(platform::valueForKey(*json, "errcode"), code))
        return reply;
    reply.errcode = code;
    reply.message = platform::stringValue(platform::valueForKey(*json, "message"));
    reply.data = platform::valueForKey(*json, "data");
    return reply;
}

std::string QXReply::failureBody()
{
    platform::Json body;
    body["errcode"] = kFailureCode;
    body["message"] = kFailureMessage;
    return platform::toJsonString(body);
}
