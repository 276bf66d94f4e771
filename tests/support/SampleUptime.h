#pragma once

#include "tools/sampleserver/SampleClocks.h"

#include <atomic>
#include <chrono>

// The sample server's steady clock, held still for as long as the object lives and moved by the
// test: a connection's deadlines and a held poll's wait pass only when the test says. The server
// looks at it every few milliseconds while something waits for it, so a move takes effect at once,
// bounded by the test's waits.
class SampleUptime {
public:
    SampleUptime() : start_(sampleserver::SampleUptimeClock::now().time_since_epoch().count()), now_(start_)
    {
        sampleserver::setSampleUptime([this] { return sampleserver::SampleUptimeClock::time_point(Duration(now_.load())); });
    }
    ~SampleUptime() { sampleserver::setSampleUptime({}); }
    SampleUptime(const SampleUptime&) = delete;
    SampleUptime& operator=(const SampleUptime&) = delete;

    void advance(double seconds) { now_ += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)).count(); }
    // How far the test has moved it.
    double seconds() const { return std::chrono::duration<double>(Duration(now_.load() - start_)).count(); }

private:
    using Duration = sampleserver::SampleUptimeClock::duration;
    const Duration::rep start_;
    std::atomic<Duration::rep> now_;
};
