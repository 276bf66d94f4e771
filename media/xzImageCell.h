#pragma once

#include "media/xzImageCellDelegate.h"
#include "platform/ui/AlbumAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {
class Button;
}

// An item of the photo grid: the camera tile's picture, or a photo of the album.
using xzImageItem = std::variant<std::shared_ptr<platform::Image>, std::shared_ptr<platform::AlbumAsset>>;

// One row of the photo grid: three square slots, 5 points apart, each a button over the whole
// slot (tags 20 + slot) with a select mark in its top right corner (tags 30 + slot); the slot
// views themselves carry tags 10 + slot. The camera tile has no mark.
class xzImageCell : public platform::TableViewCell {
public:
    static constexpr int kSlotTag = 10;
    static constexpr int kSlotButtonTag = 20;
    static constexpr int kSelectButtonTag = 30;

    // The row with its buttons wired to the delegate; the constructor alone builds the views.
    static std::shared_ptr<xzImageCell> initWithStyleReuseIdentifier(platform::TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier);
    xzImageCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier);

    std::shared_ptr<xzImageCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<xzImageCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const platform::IndexPath& indexPath() const { return indexPath_; }
    void setIndexPath(platform::IndexPath indexPath) { indexPath_ = indexPath; }

    // Up to three items and their flags; slots without an item hide.
    void setImageArrAndXz(const std::vector<xzImageItem>& items, const std::vector<bool>& flags);

    std::string typeName() const override { return "xzImageCell"; }

private:
    void connectButtons();
    std::shared_ptr<platform::Button> button(int tag);

    std::weak_ptr<xzImageCellDelegate> delegate_;
    platform::IndexPath indexPath_;
};
