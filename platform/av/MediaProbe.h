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
};

// Reads a local file, or an http(s) URL (other schemes are refused). None when the source
// cannot be opened or holds no readable stream; the reason in error.
std::optional<MediaInfo> probeMedia(const std::string& source, std::string& error, double timeoutSeconds = 5.0);

} // namespace platform::av
