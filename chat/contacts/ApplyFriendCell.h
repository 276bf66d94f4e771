#pragma once

#include "chat/contacts/ApplyFriendCellDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// A row of the Applications screen: a picture, a title and the application's message, with
// reject and accept buttons that tell the delegate the row's index path.
class ApplyFriendCell : public platform::TableViewCell {
public:
    ApplyFriendCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // 60 without a message; else the message's height in the system font 14, wrapped within 140,
    // plus 40 when that is over 20.
    static double heightWithContent(const std::optional<std::string>& content);

    // Held weakly: the screen owns its rows.
    std::shared_ptr<ApplyFriendCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ApplyFriendCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<platform::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<platform::IndexPath> indexPath) { indexPath_ = std::move(indexPath); }
    const std::shared_ptr<platform::ImageView>& headerImageView() const { return headerImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<platform::Button>& addButton() const { return addButton_; }
    const std::shared_ptr<platform::Button>& refuseButton() const { return refuseButton_; }
    const std::shared_ptr<platform::View>& bottomLineView() const { return bottomLineView_; }

    void layoutSubviews() override;

private:
    std::weak_ptr<ApplyFriendCellDelegate> delegate_;
    std::optional<platform::IndexPath> indexPath_;
    std::shared_ptr<platform::ImageView> headerImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<platform::Button> addButton_;
    std::shared_ptr<platform::Button> refuseButton_;
    std::shared_ptr<platform::View> bottomLineView_;
};
