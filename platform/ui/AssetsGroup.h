#pragma once

#include "platform/ui/Album.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class AlbumAsset;

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

// A group of the album (the camera roll, an album of the user's) as the assets library hands it
// out. A filter limits what it counts and enumerates.
class AssetsGroup {
public:
    explicit AssetsGroup(Album::Group group) : group_(std::move(group)) {}

    const std::string& name() const { return group_.name; }
    AssetsGroupType type() const { return group_.type; }
    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    size_t numberOfAssets() const;

    // stop = true ends the enumeration early.
    using AssetsBlock = std::function<void(std::shared_ptr<AlbumAsset> asset, size_t index, bool& stop)>;
    // The assets in order, at once; as on the platform a last call with no asset (and index
    // notFound) says the group has ended, unless the block stopped it.
    void enumerateAssetsUsingBlock(const AssetsBlock& block) const;
    static constexpr size_t notFound = static_cast<size_t>(-1);

private:
    std::vector<std::shared_ptr<AlbumAsset>> filtered() const;

    Album::Group group_;
    AssetsFilter filter_ = AssetsFilter::AllAssets;
};

} // namespace platform
