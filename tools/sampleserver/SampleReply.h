#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>
#include <vector>

namespace sampleserver {

class SampleLater;

// What a route answers. The options make the replies a client must cope with: no announced
// length, a body that arrives in pieces, a server that says nothing. A route that has no answer
// yet (a long poll) answers later through a SampleLater, keeping no thread meanwhile.
struct SampleReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Not empty: the body is this file's bytes, read from disk as the client takes them (body is
    // ignored). The file must stay until the reply has begun.
    std::string file;
    // No Content-Length: the body goes out with chunked transfer encoding.
    bool withoutContentLength = false;
    // When not empty, the body is these pieces, each written on its own (body is ignored).
    std::vector<std::string> chunks;
    // Each piece after the first waits for SampleServer::releaseHeld(), so a client sees the
    // pieces arrive apart.
    bool pauseBetweenChunks = false;
    // Nothing at all is sent, the connection staying open and idle, until releaseHeld() or stop().
    bool holdUntilReleased = false;
    // Set: the answer is the one given to this object, whenever it comes (everything else here is
    // ignored).
    std::shared_ptr<SampleLater> later;

    static SampleReply json(const platform::Json& value, int status = 200);
    // The app server's envelope: {"errcode", "message"} and "data" when there is some.
    static SampleReply answer(int errcode, const std::string& message, platform::Json data = nullptr);
    static SampleReply text(std::string body, int status = 200, std::string contentType = "application/json; charset=utf-8");
    static SampleReply fromFile(std::string path, std::string contentType, int status = 200);
    static SampleReply answerLater(std::shared_ptr<SampleLater> later);
};

} // namespace sampleserver
