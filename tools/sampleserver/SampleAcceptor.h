#pragma once

#include "tools/sampleserver/SampleUptime.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace sampleserver {

// Accepts a listening socket's connections on the calling thread and holds each one, costing no
// thread, until its whole header block waits in the socket (looked at without being taken), and
// then hands it on: clients that send their headers a byte now and then leave the workers to
// the requests that have arrived. A connection is closed when its headers are not whole by the
// deadline, when it ends first, when they pass the largest size (after a 431 reply), or when
// they are still not whole after the most looks (each new piece wakes the acceptor to look at all
// that came so far, so a client sending a byte at a time would keep it busy); past the most
// connections held, the oldest goes.
class SampleAcceptor {
public:
    // Its deadlines keep to the server's uptime (sampleUptime).
    using Clock = SampleUptimeClock;

    struct Limits {
        Clock::duration headerDeadline = std::chrono::seconds(5);
        size_t mostHeld = 4096;
        size_t largestHeader = 32 * 1024;
        unsigned mostLooks = 64;
    };
    // Takes a connection whose header block has arrived, with the time it was accepted; the
    // socket is its own from then on.
    using Ready = std::function<void(int socket, Clock::time_point accepted)>;

    // Serves until the stop descriptor turns readable, then closes the connections it still
    // holds. The listener stays open. False when it could not serve at all.
    static bool run(int listener, int stopDescriptor, const Limits& limits, const Ready& ready);
};

} // namespace sampleserver
