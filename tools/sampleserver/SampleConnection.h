#pragma once

#include "tools/sampleserver/SampleClocks.h"

#include <httplib.h>

#include <array>
#include <chrono>

namespace sampleserver {

// One accepted connection as the HTTP library reads and writes it. Reading the request must end
// by a deadline that its body's bytes push back as they arrive, so that an upload keeping the
// least pace is read whatever its size while a client sending a byte now and then holds a worker
// for a bounded time; reads and writes also end at once when the server's stop descriptor turns
// readable.
class SampleConnection : public httplib::Stream {
public:
    // Its deadlines keep to the server's uptime (sampleUptime).
    using Clock = SampleUptimeClock;

    // Reading ends by `by`, and a second later for each `bytesPerSecond` bytes that arrive past
    // the first `headerBytes` (none with a pace of 0).
    struct ReadDeadline {
        Clock::time_point by;
        size_t headerBytes = 0;
        double bytesPerSecond = 0;
    };

    SampleConnection(int socket, ReadDeadline readDeadline, int stopDescriptor);

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return socket_; }

    // After a reply to a request whose body was left unread: what the client still sends is
    // read and dropped for a moment, so that closing does not reset the connection before the
    // client has read the reply.
    void drainFor(Clock::duration most);

    // Waiting for the client to write something, or to take what is written.
    static constexpr std::chrono::seconds kIdleTimeout{5};

private:
    // Until the socket is ready for events, the stop descriptor turns readable or the time by the
    // clock is up. With lookAtTheEnd, a socket found ready once the time is up still counts.
    bool waitFor(short events, Clock::time_point until, bool lookAtTheEnd, Clock::time_point (*now)() = sampleUptime) const;

    // Where the read deadline stands with what has arrived so far.
    Clock::time_point readDeadline() const;

    int socket_;
    ReadDeadline readDeadline_;
    size_t received_ = 0;
    int stop_;
    std::array<char, 4096> buffer_;
    size_t bufferStart_ = 0;
    size_t bufferEnd_ = 0;
};

} // namespace sampleserver
