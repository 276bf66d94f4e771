/*
 * Opens a movie just long enough to copy out what it says of itself, and reads the pixel budget
 * from the settings, falling back to 16,777,216 pixels.
 */
#include "platform/av/MediaProbe.h"

#include "platform/av/OpenedMovie.h"
#include "platform/foundation/Settings.h"

namespace platform::av {

uint64_t videoPixelLimit() { return uint64_t(platform::Settings::positiveNumber("video_pixel_limit", 4096.0 * 4096.0)); }

std::optional<MediaInfo> probeMedia(const std::string& source, std::string& error, double timeoutSeconds)
{
    const auto movie = OpenedMovie::open(source, error, timeoutSeconds);
    if (!movie)
        return std::nullopt;
    return movie->info();
}

} // namespace platform::av
