#pragma once

#include <optional>
#include <string>

namespace platform::av {

// What a movie file says of itself, read from its container and streams.
struct MediaInfo {
    double duration = 0;  // seconds
    int width = 0;        // of the video track as stored, before rotation
    int height = 0;
    int rotationDegrees = 0; // clockwise display rotation: 0, 90, 180 or 270
    double fps = 0;
    bool hasVideo = false;
    bool hasAudio = false;
    // A local file holds every sample its index names (a download cut short does not); remote
    // sources are taken as complete.
    bool complete = true;
    // The picture claims more pixels than the budget: nothing of it was decoded, and what is
    // known comes from the container alone. Such a movie is not to be decoded.
    bool oversized = false;
};

// The most pixels a movie's picture may have to be decoded: the "video_pixel_limit" setting,
// 4096 x 4096 by default.
uint64_t videoPixelLimit();

// Reads a local file, or an http(s) URL (other schemes are refused). None when the source
// cannot be opened or holds no readable stream; the reason in error. The size a video track
// claims is checked against the budget before any of it is decoded.
std::optional<MediaInfo> probeMedia(const std::string& source, std::string& error, double timeoutSeconds = 5.0);

} // namespace platform::av
