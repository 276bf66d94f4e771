#pragma once

#include <chrono>
#include <functional>

namespace sampleserver {

// The server's two readings of time, each the machine's unless a test set one of its own for
// every sample server of the process (empty: the machine's again).

// Seconds since 1970: the times the sample data is stamped with and every expiry (codes,
// lock-outs, sessions) read it.
long long sampleNowSeconds();
void setSampleClock(std::function<long long()> clock);

// The steady clock by which the server keeps its connections' time and its waits: the wait for
// headers, the reading of a request, a held poll. What only lets a socket end in order keeps to
// the machine's.
using SampleUptimeClock = std::chrono::steady_clock;
SampleUptimeClock::time_point sampleUptime();
void setSampleUptime(std::function<SampleUptimeClock::time_point()> clock);
// Whether a test holds the steady clock: then nothing can wait for a moment of it by the
// machine's, and waits look at it again and again.
bool sampleUptimeIsHeld();

} // namespace sampleserver
