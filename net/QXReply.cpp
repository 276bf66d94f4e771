#include "net/QXReply.h"

#include "net/QXServer.h"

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
    if (body.size() > QXServer::replySizeLimit())
        return reply;
    auto json = platform::parseJson(body);
    if (!json || !json->is_object())
        return reply;
    reply.logText = QXServer::logText(*json);
    int code = 0;
    if (!readErrcode(platform::valueForKey(*json, "errcode"), code))
        return reply;
    reply.errcode = code;
    reply.message = platform::stringValue(platform::valueForKey(*json, "message"));
    // Moved, not copied: a long list is handed over as it was parsed.
    if (auto data = json->find("data"); data != json->end())
        reply.data = std::move(*data);
    return reply;
}

std::string QXReply::failureBody()
{
    static const std::string text = [] {
        platform::Json body;
        body["errcode"] = kFailureCode;
        body["message"] = kFailureMessage;
        return platform::toJsonString(body);
    }();
    return text;
}
