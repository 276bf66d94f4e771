#pragma once

#include "tools/sampleserver/SampleClocks.h"

#include <chrono>
#include <cstddef>
#include <functional>

namespace sampleserver {

// Accepts a listening socket's connections on the calling thread and holds each one, costing no
// thread, until its whole header block waits in the socket (looked at without being taken), and
// then hands it on: clients that send their headers a byte now and then leave the workers to
// the requests that have arrived. A request whose body is small enough to be looked at with its
// headers is held until that body is there too, so that it is handed on whole; any other is
// handed on with its body still to come. A connection is closed when its headers are not whole
// by the deadline, when it ends first, when they pass the largest size (after a 431 reply), or
// when they are still not whole after the most looks (each new piece wakes the acceptor to look
// at all that came so far, so a client sending a byte at a time would keep it busy); past the
// most connections held, the oldest goes. One whose headers are whole goes on, its body to come,
// where another would be closed.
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
    // A connection handed on; the socket is the taker's from then on.
    struct Arrival {
        int socket;
        Clock::time_point accepted;
        size_t headerBytes; // the request line and the headers with their blank line
        bool whole;         // the body too, when there is one: nothing is left to wait for
    };
    using Ready = std::function<void(const Arrival& arrival)>;

    // Serves until the stop descriptor turns readable, then closes the connections it still
    // holds. The listener stays open. False when it could not serve at all.
    static bool run(int listener, int stopDescriptor, const Limits& limits, const Ready& ready);
};

} // namespace sampleserver
