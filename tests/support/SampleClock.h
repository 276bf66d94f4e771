#pragma once

#include "tools/sampleserver/SampleServer.h"

#include <atomic>

// The sample server's clock for as long as the object lives, moved by the test: the server's
// threads read it, so it is atomic. The machine's clock is back when it goes.
class SampleClock {
public:
    explicit SampleClock(long long start = 1700000000) : now_(start)
    {
        sampleserver::setSampleClock([this] { return now_.load(); });
    }
    ~SampleClock() { sampleserver::setSampleClock({}); }
    SampleClock(const SampleClock&) = delete;
    SampleClock& operator=(const SampleClock&) = delete;

    long long now() const { return now_.load(); }
    void set(long long seconds) { now_ = seconds; }
    void advance(long long seconds) { now_ += seconds; }

private:
    std::atomic<long long> now_;
};
