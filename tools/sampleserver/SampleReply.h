#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace sampleserver {

// What a route answers. The options make the replies a client must cope with: no announced
// length, a body that arrives in pieces, a server that says nothing.
struct SampleReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // No Content-Length: the body goes out with chunked transfer encoding.
    bool withoutContentLength = false;
    // When not empty, the body is these pieces, each written on its own (body is ignored).
    std::vector<std::string> chunks;
    // Each piece after the first waits for SampleServer::releaseHeld(), so a client sees the
    // pieces arrive apart.
    bool pauseBetweenChunks = false;
    // Nothing at all is sent, the connection staying open and idle, until releaseHeld() or stop().
    bool holdUntilReleased = false;

    static SampleReply json(const platform::Json& value, int status = 200);
    // The app server's reply: "errcode", "message", and "data" when there is any.
    static SampleReply answer(int errcode, const std::string& message, platform::Json data = nullptr);
    static SampleReply text(std::string body, int status = 200, std::string contentType = "application/json; charset=utf-8");
};

} // namespace sampleserver
