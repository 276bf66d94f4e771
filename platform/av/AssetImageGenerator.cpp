/*
 * Checks the request, then leaves the decoding to av::frameAt, which reads the asset's file anew
 * for each picture.
 */
#include "platform/av/AssetImageGenerator.h"

#include "platform/av/VideoFrame.h"
#include "platform/ui/Image.h"

#include <climits>

namespace platform {

std::shared_ptr<AssetImageGenerator> AssetImageGenerator::assetImageGeneratorWithAsset(std::shared_ptr<const Asset> asset)
{
    auto generator = std::make_shared<AssetImageGenerator>();
    generator->asset_ = std::move(asset);
    return generator;
}

std::shared_ptr<Image> AssetImageGenerator::copyCGImageAtTimeActualTimeError(MediaTime requestedTime, MediaTime* actualTime,
                                                                             std::string* error) const
{
    std::string reason;
    std::shared_ptr<Image> image;
    if (!asset_ || asset_->tracksWithMediaType(MediaType::Video).empty())
        reason = "the asset has no video track";
    else if (!requestedTime.isValid())
        reason = "invalid time";
    else
        image = av::frameAt(asset_->URL(), requestedTime.seconds(), INT_MAX, INT_MAX, reason, appliesPreferredTrackTransform_);
    // A success empties the caller's string, so text from an earlier failure does not linger;
    // actualTime is left untouched on failure.
    if (error)
        *error = image ? std::string() : reason;
    // No frame time comes back from the decoder, so this echoes the request, even between two
    // frames.
    if (actualTime && image)
        *actualTime = requestedTime;
    return image;
}

} // namespace platform
