/*
 * Builds the replies routes return; json and answer both end in text, so status, body and content
 * type are set in one place.
 */
#include "tools/sampleserver/SampleReply.h"

namespace sampleserver {

SampleReply SampleReply::json(const platform::Json& value, int status)
{
    return text(platform::toJsonString(value), status);
}

SampleReply SampleReply::answer(int errcode, const std::string& message, platform::Json data)
{
    platform::Json body{{"errcode", errcode}, {"message", message}};
    // Null means no "data" key at all, while an empty array or object is still sent.
    if (!data.is_null())
        body["data"] = std::move(data);
    return json(body);
}

SampleReply SampleReply::text(std::string body, int status, std::string contentType)
{
    SampleReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.contentType = std::move(contentType);
    return reply;
}

SampleReply SampleReply::fromFile(std::string path, std::string contentType, int status)
{
    SampleReply reply;
    reply.status = status;
    reply.file = std::move(path);
    reply.contentType = std::move(contentType);
    return reply;
}

SampleReply SampleReply::answerLater(std::shared_ptr<SampleLater> later)
{
    // Only later is set; the defaults left in the other fields are ignored.
    SampleReply reply;
    reply.later = std::move(later);
    return reply;
}

} // namespace sampleserver
