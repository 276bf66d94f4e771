/*
 * Builds an edit list in memory: a composition owns shared tracks, and a track holds segments that
 * point at ranges of source files by path, so no media is copied. Inserting checks the source,
 * moves later segments, then adds the new one and sorts. The lookups and durations are computed
 * from those lists on each call, with nothing cached.
 */
#include "platform/av/MutableComposition.h"

#include <algorithm>

namespace platform {

bool MutableCompositionTrack::insertTimeRangeOfTrackAtTime(MediaTimeRange range, const std::shared_ptr<AssetTrack>& track,
                                                          MediaTime at, MediaError* error)
{
    // Gives the refusals one way out. They come before the first change to the track, so a refused
    // insert leaves it as it was.
    auto refuse = [&](int code, const std::string& why) {
        if (error)
            *error = MediaError{code, why};
        return false;
    };
    if (!track)
        return refuse(MediaError::InvalidSourceMedia, "no source track");
    if (track->mediaType() != mediaType_)
        return refuse(MediaError::InvalidSourceMedia, "the source track holds other media");
    const MediaTimeRange held = track->timeRange();
    // The 1e-9 s allowance lets a range that ends exactly with the track pass when its start plus
    // duration rounds slightly high.
    if (!range.start.isValid() || !range.duration.isValid() || range.duration.seconds() <= 0
        || range.start < held.start || range.end().seconds() > held.end().seconds() + 1e-9)
        return refuse(MediaError::InvalidSourceMedia, "the range is not in the source track");
    // With pieces at 0 s and 5 s, inserting 3 s at 5 s moves the second piece to 8 s and leaves
    // the first alone.
    for (Segment& segment : segments_)
        if (segment.targetStart >= at)
            segment.targetStart = segment.targetStart + range.duration;
    // Must run before the push below, since an empty list is what marks the first piece.
    if (mediaType_ == MediaType::Video && segments_.empty())
        naturalSize_ = track->naturalSize();
    segments_.push_back(Segment{track->sourcePath(), mediaType_, range, at});
    std::stable_sort(segments_.begin(), segments_.end(),
                     [](const Segment& a, const Segment& b) { return a.targetStart < b.targetStart; });
    return true;
}

const MutableCompositionTrack::Segment* MutableCompositionTrack::segmentAtTime(MediaTime time) const
{
    for (const Segment& segment : segments_)
        if (segment.target().containsTime(time))
            return &segment;
    return nullptr;
}

MediaTime MutableCompositionTrack::duration() const
{
    MediaTime end = MediaTime::zero();
    for (const Segment& segment : segments_)
        end = std::max(end, segment.target().end());
    return end;
}

std::shared_ptr<MutableCompositionTrack> MutableComposition::addMutableTrackWithMediaTypePreferredTrackID(MediaType type,
                                                                                                        int trackID)
{
    // The search starts from 1, so with tracks 1 and 2 present a request for 2 yields 3. Zero
    // stays reserved as InvalidTrackID.
    if (trackID == InvalidTrackID || trackWithTrackID(trackID)) {
        trackID = 1;
        while (trackWithTrackID(trackID))
            ++trackID;
    }
    auto track = std::make_shared<MutableCompositionTrack>(trackID, type);
    tracks_.push_back(track);
    return track;
}

std::vector<std::shared_ptr<MutableCompositionTrack>> MutableComposition::tracksWithMediaType(MediaType type) const
{
    std::vector<std::shared_ptr<MutableCompositionTrack>> found;
    for (const auto& track : tracks_)
        if (track->mediaType() == type)
            found.push_back(track);
    return found;
}

std::shared_ptr<MutableCompositionTrack> MutableComposition::trackWithTrackID(int trackID) const
{
    for (const auto& track : tracks_)
        if (track->trackID() == trackID)
            return track;
    return nullptr;
}

MediaTime MutableComposition::duration() const
{
    MediaTime end = MediaTime::zero();
    for (const auto& track : tracks_)
        end = std::max(end, track->duration());
    return end;
}

} // namespace platform
