#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace platform {

// What the machine's microphone hears, as 16-bit mono samples at the rate asked for, counted
// from the start of a recording. By default the voice clip the build makes (voice.wav among the
// sample media), over and over, silence when it is missing; tests give it a sound of their own.
// Main thread only.
class Microphone {
public:
    // Fills out with the samples heard from the sample index first on.
    using Source = std::function<void(int64_t first, int sampleRate, std::span<int16_t> out)>;

    static void hear(int64_t first, int sampleRate, std::span<int16_t> out);
    // Null goes back to the voice clip.
    static void setSource(Source source);
    static std::string voiceClipPath();
    static void resetForTesting();
};

} // namespace platform
