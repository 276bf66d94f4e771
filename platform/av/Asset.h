#pragma once

#include "platform/av/MediaTime.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Asset;

// One track of a movie file as the file describes it.
class AssetTrack {
public:
    AssetTrack(std::string path, int trackID, MediaType type, Size naturalSize, AffineTransform preferredTransform,
               MediaTimeRange timeRange);

    int trackID() const { return trackID_; }
    MediaType mediaType() const { return mediaType_; }
    // The picture's size as stored (before the transform); zero for sound.
    Size naturalSize() const { return naturalSize_; }
    // How players turn the stored picture upright: a quarter turn for a phone held upright
    // maps (x, y) to (height - y, x).
    AffineTransform preferredTransform() const { return preferredTransform_; }
    MediaTimeRange timeRange() const { return timeRange_; }
    // The file the track's media is read from.
    const std::string& sourcePath() const { return sourcePath_; }

private:
    std::string sourcePath_;
    int trackID_;
    MediaType mediaType_;
    Size naturalSize_;
    AffineTransform preferredTransform_;
    MediaTimeRange timeRange_;
};

// A movie file, read when it is made: its length and its tracks (the first video track, then
// the first audio track). A file that is missing or is no movie has no tracks and lasts zero.
class Asset {
public:
    static std::shared_ptr<Asset> assetWithURL(const std::string& path);

    const std::string& URL() const { return path_; }
    MediaTime duration() const { return duration_; }
    bool isReadable() const { return !tracks_.empty(); }
    const std::vector<std::shared_ptr<AssetTrack>>& tracks() const { return tracks_; }
    std::vector<std::shared_ptr<AssetTrack>> tracksWithMediaType(MediaType type) const;

    // The transform that shows a picture stored at that size turned clockwise by the degrees.
    static AffineTransform transformForRotation(int degrees, Size naturalSize);

private:
    std::string path_;
    MediaTime duration_ = MediaTime::zero();
    std::vector<std::shared_ptr<AssetTrack>> tracks_;
};

} // namespace platform
