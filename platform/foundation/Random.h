#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// The system's random source: 32 uniformly random bits per call, from the operating system.
uint32_t arc4random();

// Tests: the numbers arc4random gives from now on; an empty function goes back to the system.
void setRandomSourceForTesting(std::function<uint32_t()> source);

} // namespace platform
