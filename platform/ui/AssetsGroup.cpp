/*
 * Wraps the group's stored paths in new asset objects on each call and keeps those the filter
 * admits; counting and enumerating both start from that list.
 */
#include "platform/ui/AssetsGroup.h"

#include "platform/ui/AlbumAsset.h"

namespace platform {

std::vector<std::shared_ptr<AlbumAsset>> AssetsGroup::filtered() const
{
    std::vector<std::shared_ptr<AlbumAsset>> assets;
    for (const auto& path : group_.paths) {
        auto asset = std::make_shared<AlbumAsset>(path);
        const bool photo = asset->type() == AssetType::Photo;
        // Under AllVideos the left side is false, so whatever isn't a photo passes.
        if (filter_ == AssetsFilter::AllAssets || (filter_ == AssetsFilter::AllPhotos) == photo)
            assets.push_back(std::move(asset));
    }
    return assets;
}

size_t AssetsGroup::numberOfAssets() const
{
    return filtered().size();
}

void AssetsGroup::enumerateAssetsUsingBlock(const AssetsBlock& block) const
{
    if (!block)
        return;
    // Fixed before the first call: a block that changes the filter doesn't alter this run.
    const auto assets = filtered();
    bool stop = false;
    for (size_t i = 0; i < assets.size(); ++i) {
        block(assets[i], i, stop);
        if (stop)
            return;
    }
    block(nullptr, notFound, stop);
}

} // namespace platform
