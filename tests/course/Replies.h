#pragma once

#include "platform/foundation/Json.h"
#include "tools/sampleserver/SampleReply.h"

// The app server's envelope of a successful reply.
inline platform::Json ok(platform::Json data)
{
    return platform::Json{{"errcode", 0}, {"message", "成功"}, {"data", std::move(data)}};
}

// A reply the server keeps back until the test releases it.
inline sampleserver::SampleReply held(sampleserver::SampleReply reply)
{
    reply.holdUntilReleased = true;
    return reply;
}

inline sampleserver::SampleReply held(platform::Json body) { return held(sampleserver::SampleReply::json(body)); }
