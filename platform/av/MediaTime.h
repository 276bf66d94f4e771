#pragma once

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>

namespace platform {

enum class MediaType { Video, Audio };

// A time in a movie as a count of ticks at a time scale (value / timescale seconds), as the
// platform's media times are. A zero time scale is an invalid time.
struct MediaTime {
    int64_t value = 0;
    int32_t timescale = 0;

    static MediaTime make(int64_t value, int32_t timescale) { return {value, timescale}; }
    static MediaTime makeWithSeconds(double seconds, int32_t preferredTimescale)
    {
        return {int64_t(std::llround(seconds * preferredTimescale)), preferredTimescale};
    }
    static MediaTime zero() { return {0, 1}; }

    bool isValid() const { return timescale > 0; }
    double seconds() const { return isValid() ? double(value) / timescale : 0; }

    // Sums keep the finer of the two scales.
    MediaTime operator+(const MediaTime& other) const
    {
        const int32_t scale = std::max(timescale, other.timescale);
        return makeWithSeconds(seconds() + other.seconds(), scale > 0 ? scale : 1);
    }
    bool operator==(const MediaTime& other) const { return seconds() == other.seconds(); }
    auto operator<=>(const MediaTime& other) const { return seconds() <=> other.seconds(); }
};

struct MediaTimeRange {
    MediaTime start;
    MediaTime duration;

    static MediaTimeRange make(MediaTime start, MediaTime duration) { return {start, duration}; }
    MediaTime end() const { return start + duration; }
    bool containsTime(MediaTime time) const { return time >= start && time < end(); }
};

} // namespace platform
