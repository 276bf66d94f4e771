#include "tools/sampleserver/SampleReply.h"

namespace sampleserver {

SampleReply SampleReply::json(const platform::Json& value, int status)
{
    return text(platform::toJsonString(value), status);
}

SampleReply SampleReply::answer(int errcode, const std::string& message, platform::Json data)
{
    platform::Json reply{{"errcode", errcode}, {"message", message}};
    if (!data.is_null())
        reply["data"] = std::move(data);
    return json(reply);
}

SampleReply SampleReply::text(std::string body, int status, std::string contentType)
{
    SampleReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

} // namespace sampleserver
