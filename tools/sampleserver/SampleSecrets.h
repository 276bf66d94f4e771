#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sampleserver {

// Secrets the server hands out (session tokens, texted codes) come from the system's own random
// source, never from a seeded generator a client could replay.

// count random bytes as lowercase hexadecimal text (twice as many digits).
std::string sampleSecretHex(size_t count);
// A whole number below the bound, evenly spread; 0 for a bound of 0 or 1.
uint32_t sampleSecretBelow(uint32_t bound);

} // namespace sampleserver
