#include "tools/sampleserver/SampleUptime.h"

#include <atomic>
#include <mutex>

namespace sampleserver {

namespace {
std::mutex uptimeMutex;
std::function<SampleUptimeClock::time_point()> uptimeClock;
// Read on every wait of every connection: the machine's clock costs no lock.
std::atomic<bool> uptimeSet = false;
} // namespace

SampleUptimeClock::time_point sampleUptime()
{
    if (uptimeSet) {
        std::lock_guard lock(uptimeMutex);
        if (uptimeClock)
            return uptimeClock();
    }
    return SampleUptimeClock::now();
}

void setSampleUptime(std::function<SampleUptimeClock::time_point()> clock)
{
    std::lock_guard lock(uptimeMutex);
    uptimeSet = static_cast<bool>(clock);
    uptimeClock = std::move(clock);
}

} // namespace sampleserver
