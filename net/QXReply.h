#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

// The envelope of every app-server reply: "errcode" (0 for success), "message" for the user,
// and "data". One decoder for every screen: a body that is not a JSON object, or whose
// "errcode" is missing or not a number (or numeric text), is the connection-failure reply; so
// is a body over the reply size limit or nested deeper than the JSON depth limit. The body is
// parsed once, here.
struct QXReply {
    static constexpr int kFailureCode = 1008;
    static constexpr const char* kFailureMessage = "访问出错，或者没有网络!";

    int errcode = kFailureCode;
    std::string message = kFailureMessage;
    platform::Json data;
    // What a log line shows of the whole reply (QXServer::logText): the body as it came when it
    // is a JSON object, else the failure reply.
    std::string logText = failureBody();

    static QXReply decode(std::string_view body);
    // The exact body the request wrapper hands over when the connection fails.
    static std::string failureBody();

    bool ok() const { return errcode == 0; }
};
