#include "chat/ChatListCell.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

namespace {

constexpr double kHeadSide = 45;
constexpr double kBadgeSide = 20;
constexpr double kTimeWidth = 90;

} // namespace

ChatListCell::ChatListCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
    , headView_(std::make_shared<platform::ImageView>())
    , nameLabel_(std::make_shared<platform::Label>())
    , timeLabel_(std::make_shared<platform::Label>())
    , detailLabel_(std::make_shared<platform::Label>())
    , unreadLabel_(std::make_shared<platform::Label>())
    , lineView_(std::make_shared<platform::View>())
{
    auto content = contentView();
    headView_->layer().cornerRadius = 4;
    headView_->layer().masksToBounds = true;
    content->addSubview(headView_);
    nameLabel_->setFont(platform::Font::systemFont(16));
    content->addSubview(nameLabel_);
    timeLabel_->setFont(platform::Font::systemFont(12));
    timeLabel_->setTextColor(platform::Color::rgb255(153, 153, 153));
    timeLabel_->setTextAlignment(platform::TextAlignment::Right);
    content->addSubview(timeLabel_);
    detailLabel_->setFont(platform::Font::systemFont(14));
    detailLabel_->setTextColor(platform::Color::rgb255(128, 128, 128));
    content->addSubview(detailLabel_);
    unreadLabel_->setFont(platform::Font::systemFont(11));
    unreadLabel_->setTextColor(platform::Color::whiteColor());
    unreadLabel_->setTextAlignment(platform::TextAlignment::Center);
    unreadLabel_->setBackgroundColor(platform::Color::rgb255(240, 65, 52));
    unreadLabel_->layer().cornerRadius = kBadgeSide / 2;
    unreadLabel_->layer().masksToBounds = true;
    content->addSubview(unreadLabel_);
    lineView_->setBackgroundColor(platform::Color::rgb255(207, 210, 213, 0.7));
    content->addSubview(lineView_);
}

void ChatListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const platform::Rect bounds = contentView()->bounds();
    const double width = bounds.width();
    headView_->setFrame(platform::Rect(10, (bounds.height() - kHeadSide) / 2, kHeadSide, kHeadSide));
    headView_->setImage(placeholderImage_);
    const double textX = headView_->frame().maxX() + 10;
    nameLabel_->setFrame(platform::Rect(textX, 8, std::max(0.0, width - textX - kTimeWidth - 10), 22));
    nameLabel_->setText(name_);
    timeLabel_->setFrame(platform::Rect(width - kTimeWidth - 10, 8, kTimeWidth, 18));
    timeLabel_->setText(time_);
    detailLabel_->setFrame(platform::Rect(textX, 32, std::max(0.0, width - textX - 10), 20));
    detailLabel_->setText(detailMsg_);
    unreadLabel_->setHidden(unreadCount_ <= 0);
    unreadLabel_->setText(std::to_string(unreadCount_));
    const double badgeWidth = unreadCount_ > 9 ? kBadgeSide + 8 : kBadgeSide;
    unreadLabel_->setFrame(platform::Rect(headView_->frame().maxX() - badgeWidth / 2 - 2, headView_->frame().y() - 6, badgeWidth, kBadgeSide));
    lineView_->setFrame(platform::Rect(0, bounds.height() - 0.5, width, 0.5));
}
