#pragma once

#include <chrono>
#include <functional>

namespace sampleserver {

// The steady clock by which the server keeps its connections' time: the wait for headers, the
// reading of a request, a client's silence. The machine's, unless a test set one of its own that
// it moves; what only lets a socket end in order keeps to the machine's.
using SampleUptimeClock = std::chrono::steady_clock;
SampleUptimeClock::time_point sampleUptime();
// Empty: the machine's again.
void setSampleUptime(std::function<SampleUptimeClock::time_point()> clock);

} // namespace sampleserver
