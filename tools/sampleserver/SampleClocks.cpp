/*
 * Gives the wall time in seconds and the uptime, each from a replacement function when one is set
 * and otherwise from the machine's clock; one mutex guards both functions.
 */
#include "tools/sampleserver/SampleClocks.h"

#include <atomic>
#include <mutex>

namespace sampleserver {

namespace {
std::mutex clocksMutex;
std::function<long long()> wallClock;
std::function<SampleUptimeClock::time_point()> uptimeClock;
// Read on every wait of every connection: the machine's clock costs no lock.
std::atomic<bool> uptimeSet = false;
} // namespace

long long sampleNowSeconds()
{
    {
        // The replacement runs under this lock, so it must not call back into functions that take
        // it.
        std::lock_guard lock(clocksMutex);
        if (wallClock)
            return wallClock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void setSampleClock(std::function<long long()> clock)
{
    std::lock_guard lock(clocksMutex);
    wallClock = std::move(clock);
}

SampleUptimeClock::time_point sampleUptime()
{
    if (uptimeSet) {
        std::lock_guard lock(clocksMutex);
        // Tested again because the function may have been cleared between reading the flag and
        // taking the lock.
        if (uptimeClock)
            return uptimeClock();
    }
    return SampleUptimeClock::now();
}

bool sampleUptimeIsHeld() { return uptimeSet; }

void setSampleUptime(std::function<SampleUptimeClock::time_point()> clock)
{
    std::lock_guard lock(clocksMutex);
    uptimeSet = static_cast<bool>(clock);
    uptimeClock = std::move(clock);
}

} // namespace sampleserver
