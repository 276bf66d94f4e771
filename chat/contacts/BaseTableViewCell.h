#pragma once

#include "chat/contacts/BaseTableCellDelegate.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// A row of the sample chat lists: a small head picture, a name, a hairline at the foot, and a
// long press reported with the row's index path. Given a chat user name it shows that user's
// cached profile (nickname and avatar), else the name and the default head.
class BaseTableViewCell : public platform::TableViewCell {
public:
    BaseTableViewCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<BaseTableCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<BaseTableCellDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<platform::IndexPath>& indexPath() const { return indexPath_; }
    void setIndexPath(std::optional<platform::IndexPath> indexPath) { indexPath_ = std::move(indexPath); }
    const std::shared_ptr<platform::View>& bottomLineView() const { return bottomLineView_; }
    const std::string& username() const { return username_; }
    // Fills the name and the picture from the user's cached profile; the picture shown now
    // stays until the avatar arrives.
    void setUsername(const std::string& username);

    void layoutSubviews() override;

private:
    void headerLongPress(platform::GestureRecognizer& recognizer);

    std::weak_ptr<BaseTableCellDelegate> delegate_;
    std::optional<platform::IndexPath> indexPath_;
    std::shared_ptr<platform::View> bottomLineView_;
    std::shared_ptr<platform::LongPressGestureRecognizer> headerLongPress_;
    std::string username_;
};
