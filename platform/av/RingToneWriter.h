#pragma once

#include <string>

namespace platform::av {

// Writes a phone ring as an MP3 file (mono, 44.1 kHz): bursts of a two-tone chord with pauses
// between them, for as many whole seconds as asked. False with the reason when it cannot.
bool writeRingTone(const std::string& path, double seconds, std::string& error);

} // namespace platform::av
