#include "net/QXReply.h"


namespace {

// "errcode" is read as an integer, so numeric text counts; anything else is no code at all.
bool readErrcode(const platform::Json& value, int& code)
{
    if (!platform::isNumeric(value))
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
