#pragma once

#include <string>
#include <string_view>

// A client of its own on a raw loopback socket, to send what an HTTP library's client would not: a
// body streamed without being held, a request that stops half way, a request whose answer it
// never reads. Every wait has a bound in real time that only a fault runs out.
class RawClient {
public:
    // receiveBuffer: the socket's receive buffer in bytes, set before it connects (0: the system's),
    // so that a client that does not read holds the server's bytes back after so few.
    explicit RawClient(int port, int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return connected_; }
    // Each send goes out at once, in a segment of its own.
    void sendAtOnce();
    bool send(std::string_view bytes);
    // Whether the server has said something (or closed) within the bound.
    bool answered(int boundMilliseconds);
    // Sends the body in pieces of one small buffer (chunked when asked), stopping once the server
    // answers; then what the server said until it closed, within the bound.
    std::string stream(unsigned long long total, bool chunked);
    // What the server says until it closes, each piece within the bound.
    std::string reply(int boundMilliseconds);

private:
    int socket_ = -1;
    bool connected_ = false;
};
