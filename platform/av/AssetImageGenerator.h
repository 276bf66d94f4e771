#pragma once

#include "platform/av/Asset.h"
#include "platform/av/MediaTime.h"

#include <memory>
#include <string>

namespace platform {

class Image;

// Still pictures of a movie asset, decoded from its file: the frame shown at a time (the last
// one at or before it), at the size the track stores it. With appliesPreferredTrackTransform the
// picture is turned as players show it, so a movie filmed upright gives an upright picture.
class AssetImageGenerator {
public:
    static std::shared_ptr<AssetImageGenerator> assetImageGeneratorWithAsset(std::shared_ptr<const Asset> asset);

    bool appliesPreferredTrackTransform() const { return appliesPreferredTrackTransform_; }
    void setAppliesPreferredTrackTransform(bool applies) { appliesPreferredTrackTransform_ = applies; }

    // Null, with the reason in error when one is given, when the asset has no picture to show.
    // actualTime, when given, is the time asked for (frames are taken as they are shown then).
    std::shared_ptr<Image> copyCGImageAtTimeActualTimeError(MediaTime requestedTime, MediaTime* actualTime = nullptr,
                                                            std::string* error = nullptr) const;

private:
    std::shared_ptr<const Asset> asset_;
    bool appliesPreferredTrackTransform_ = false;
};

} // namespace platform
