#pragma once

#include "platform/av/Asset.h"
#include "platform/av/MediaError.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

// A track of a composition: pieces of asset tracks laid on a timeline.
class MutableCompositionTrack {
public:
    struct Segment {
        std::string sourcePath;
        MediaType mediaType = MediaType::Video;
        MediaTimeRange source;  // the part of the source track
        MediaTime targetStart;  // where it starts on the composition's timeline
        MediaTimeRange target() const { return {targetStart, source.duration}; }
    };

    MutableCompositionTrack(int trackID, MediaType type) : trackID_(trackID), mediaType_(type) {}

    int trackID() const { return trackID_; }
    MediaType mediaType() const { return mediaType_; }
    // Puts a range of an asset track at a time; media already at or after that time moves later
    // by the range's length. Refused (false, with the reason) for no track, a track of the other
    // media type, or a range the track does not hold.
    bool insertTimeRangeOfTrackAtTime(MediaTimeRange range, const std::shared_ptr<AssetTrack>& track, MediaTime at,
                                      MediaError* error = nullptr);
    const std::vector<Segment>& segments() const { return segments_; }
    // The segment playing at a time, or none.
    const Segment* segmentAtTime(MediaTime time) const;
    MediaTime duration() const;

    AffineTransform preferredTransform() const { return preferredTransform_; }
    void setPreferredTransform(AffineTransform transform) { preferredTransform_ = transform; }
    // The natural size of the first video piece laid on the track; zero before.
    Size naturalSize() const { return naturalSize_; }

private:
    int trackID_;
    MediaType mediaType_;
    std::vector<Segment> segments_;
    AffineTransform preferredTransform_;
    Size naturalSize_;
};

// A movie made of pieces of other movies, to be exported.
class MutableComposition {
public:
    static constexpr int InvalidTrackID = 0;

    static std::shared_ptr<MutableComposition> composition() { return std::make_shared<MutableComposition>(); }

    // A new empty track; InvalidTrackID (or an ID in use) picks a free one.
    std::shared_ptr<MutableCompositionTrack> addMutableTrackWithMediaTypePreferredTrackID(MediaType type, int trackID);
    const std::vector<std::shared_ptr<MutableCompositionTrack>>& tracks() const { return tracks_; }
    std::vector<std::shared_ptr<MutableCompositionTrack>> tracksWithMediaType(MediaType type) const;
    std::shared_ptr<MutableCompositionTrack> trackWithTrackID(int trackID) const;
    // The end of the latest piece on any track.
    MediaTime duration() const;

private:
    std::vector<std::shared_ptr<MutableCompositionTrack>> tracks_;
};

} // namespace platform
