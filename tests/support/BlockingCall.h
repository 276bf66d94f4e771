#pragma once

#include "tests/support/MediaServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// A call that blocks, run on a thread of its own against a server of the test's. However the test
// leaves (a failed ASSERT included), the server goes first, which ends the call whatever it waits
// for, and then the thread is joined: a thread left joinable would end the whole test process.
class BlockingCall {
public:
    BlockingCall(std::optional<MediaServer>& server, std::function<void()> call);
    ~BlockingCall() { end(); }
    BlockingCall(const BlockingCall&) = delete;
    BlockingCall& operator=(const BlockingCall&) = delete;

    // Whether the call has returned.
    bool done() const { return done_.load(); }
    // Stops the server and waits for the call to return.
    void end();

private:
    std::optional<MediaServer>& server_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// How a blocking call against a trickling server ended, on the main loop's manual clock.
struct TrickledCallEnd {
    // The trickle reached the call (its first bytes were sent).
    bool started = false;
    // It returned within a tenth of a second of real time with its bound a tenth of a second away.
    bool endedEarly = false;
    // It returned within the seconds of real time given once its bound had passed.
    bool endedAtBound = false;
};

// Runs the call while the server trickles on the path, once more than the bytes have gone out
// moves the main loop's manual clock to a tenth of a second short of the bound, then past it; the
// server then goes and the call is waited for, so what it wrote may be read.
TrickledCallEnd endTrickledCall(std::optional<MediaServer>& server, const std::string& path, uint64_t startedAfter, double bound,
                                double endsWithin, std::function<void()> call);
