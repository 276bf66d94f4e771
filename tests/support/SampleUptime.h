#pragma once

#include "tools/sampleserver/SampleClocks.h"

#include <atomic>
#include <chrono>

// The sample server's steady clock, held still for as long as the object lives and moved by the
// test: a connection's deadlines and its client's silences pass only when the test says. Its
// connections look at it about once a second while they wait.
class SampleUptime {
public:
    SampleUptime() : now_(sampleserver::SampleUptimeClock::now().time_since_epoch().count())
    {
        sampleserver::setSampleUptime([this] { return sampleserver::SampleUptimeClock::time_point(Duration(now_.load())); });
    }
    ~SampleUptime() { sampleserver::setSampleUptime({}); }
    SampleUptime(const SampleUptime&) = delete;
    SampleUptime& operator=(const SampleUptime&) = delete;

    void advance(double seconds) { now_ += std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds)).count(); }

private:
    using Duration = sampleserver::SampleUptimeClock::duration;
    std::atomic<Duration::rep> now_;
};
