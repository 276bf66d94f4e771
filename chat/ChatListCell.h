#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Image;
class TableView;
} // namespace platform

// A row of the conversation list: the partner's picture (the cached chat profile's avatar, else
// the placeholder) with the unread count as a red badge on its corner, the partner's nickname
// (else the chatter itself), the time of the latest message at the right and its digest below.
// Every row is 60 points high.
class ChatListCell : public platform::TableViewCell {
public:
    ChatListCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    static double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
    {
        return 60;
    }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); setNeedsLayout(); }
    std::shared_ptr<platform::Image> placeholderImage() const { return placeholderImage_; }
    void setPlaceholderImage(std::shared_ptr<platform::Image> image) { placeholderImage_ = std::move(image); setNeedsLayout(); }
    const std::string& detailMsg() const { return detailMsg_; }
    void setDetailMsg(std::string detail) { detailMsg_ = std::move(detail); setNeedsLayout(); }
    const std::string& time() const { return time_; }
    void setTime(std::string time) { time_ = std::move(time); setNeedsLayout(); }
    long long unreadCount() const { return unreadCount_; }
    void setUnreadCount(long long count) { unreadCount_ = count; setNeedsLayout(); }

    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& unreadLabel() const { return unreadLabel_; }
    const std::shared_ptr<platform::Label>& detailLabel() const { return detailLabel_; }
    const std::shared_ptr<platform::View>& lineView() const { return lineView_; }

    void layoutSubviews() override;
    // Selection would take the badge's red away.
    void setSelected(bool selected, bool animated) override;
    void setHighlighted(bool highlighted, bool animated) override;

private:
    void keepBadgeRed();

    std::string name_;
    std::shared_ptr<platform::Image> placeholderImage_;
    std::string detailMsg_;
    std::string time_;
    long long unreadCount_ = 0;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> unreadLabel_;
    std::shared_ptr<platform::Label> detailLabel_;
    std::shared_ptr<platform::View> lineView_;
};
