#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The system's random numbers: 32 random bits, or a whole number below the bound (0 for a
// bound of 0 or 1), evenly spread.
uint32_t randomUInt32();
uint32_t randomUniform(uint32_t upperBound);

// Tests: the numbers randomUInt32 gives from now on; an empty function goes back to the system.
void setRandomSourceForTesting(std::function<uint32_t()> source);

} // namespace platform
