/*
 * Builds a movie's description from one probe of the file. The probe's length, picture size and
 * rotation become an asset whose tracks share one time range and carry the transform that turns
 * the stored picture upright. Later queries read that result and do not touch the file again.
 */
#include "platform/av/Asset.h"

#include "platform/av/MediaProbe.h"

namespace platform {

namespace {

// Movie times as the platform keeps them for video: 600 ticks a second.
constexpr int32_t kTimescale = 600;

} // namespace

AssetTrack::AssetTrack(std::string path, int trackID, MediaType type, Size naturalSize,
                       AffineTransform preferredTransform, MediaTimeRange timeRange)
    : sourcePath_(std::move(path))
    , trackID_(trackID)
    , mediaType_(type)
    , naturalSize_(naturalSize)
    , preferredTransform_(preferredTransform)
    , timeRange_(timeRange)
{
}

std::shared_ptr<Asset> Asset::assetWithURL(const std::string& path)
{
    auto asset = std::make_shared<Asset>();
    asset->path_ = path;
    std::string error;
    const auto info = av::probeMedia(path, error);
    // A failed probe still gives an asset with its path but no tracks, so callers test
    // isReadable() rather than null.
    if (!info)
        return asset;
    asset->duration_ = MediaTime::makeWithSeconds(info->duration, kTimescale);
    const MediaTimeRange whole{MediaTime::zero(), asset->duration_};
    // IDs count only the tracks found: sound is 2 after a picture, but 1 in a file with sound
    // alone.
    int nextID = 1;
    if (info->hasVideo) {
        const Size size{double(info->width), double(info->height)};
        asset->tracks_.push_back(std::make_shared<AssetTrack>(path, nextID++, MediaType::Video, size,
            transformForRotation(info->rotationDegrees, size), whole));
    }
    if (info->hasAudio)
        asset->tracks_.push_back(std::make_shared<AssetTrack>(path, nextID++, MediaType::Audio, Size{},
            AffineTransform::identity(), whole));
    return asset;
}

std::vector<std::shared_ptr<AssetTrack>> Asset::tracksWithMediaType(MediaType type) const
{
    std::vector<std::shared_ptr<AssetTrack>> found;
    for (const auto& track : tracks_)
        if (track->mediaType() == type)
            found.push_back(track);
    return found;
}

AffineTransform Asset::transformForRotation(int degrees, Size size)
{
    // Adding 360 before the second remainder folds negative turns in, so -90 becomes 270. The
    // offsets move the turned picture back to the origin: 1920x1080 at 90 degrees sends corner (0,
    // 1080) to (0, 0).
    switch (((degrees % 360) + 360) % 360) {
    case 90: return {0, 1, -1, 0, size.height, 0};
    case 180: return {-1, 0, 0, -1, size.width, size.height};
    case 270: return {0, -1, 1, 0, 0, size.width};
    default: return AffineTransform::identity();
    }
}

} // namespace platform
