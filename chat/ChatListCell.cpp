#include "chat/ChatListCell.h"

#include "chat/contacts/UIImageViewHeadImage.h"
#include "chat/contacts/UILabelPrase.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

using platform::Rect;

// The badge's type shrinks as the count grows, all in the same 20-point circle; 9 keeps the
// size of the single digits before it.
double badgeFontSize(long long count)
{
    if (count < 10)
        return 13;
    if (count < 99)
        return 12;
    return 10;
}

} // namespace

ChatListCell::ChatListCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
    , timeLabel_(std::make_shared<platform::Label>(Rect(240, 7, 80, 16)))
    , unreadLabel_(std::make_shared<platform::Label>(Rect(45, 0, 20, 20)))
    , detailLabel_(std::make_shared<platform::Label>(Rect(65, 30, 175, 20)))
    , lineView_(std::make_shared<platform::View>())
{
    auto content = contentView();
    timeLabel_->setFont(platform::Font::systemFont(13));
    timeLabel_->setBackgroundColor(platform::Color::clear());
    content->addSubview(timeLabel_);

    unreadLabel_->setBackgroundColor(platform::Color::redColor());
    unreadLabel_->setTextColor(platform::Color::whiteColor());
    unreadLabel_->setTextAlignment(platform::TextAlignment::Center);
    unreadLabel_->setFont(platform::Font::systemFont(11));
    unreadLabel_->layer().cornerRadius = 10;
    unreadLabel_->setClipsToBounds(true);
    content->addSubview(unreadLabel_);

    detailLabel_->setBackgroundColor(platform::Color::clear());
    detailLabel_->setFont(platform::Font::systemFont(15));
    detailLabel_->setTextColor(platform::Color::lightGrayColor());
    content->addSubview(detailLabel_);

    textLabel()->setBackgroundColor(platform::Color::clear());

    lineView_->setFrame(Rect(0, 0, content->frame().width(), 1));
    lineView_->setBackgroundColor(platform::Color::rgb255(207, 210, 213, 0.7));
    content->addSubview(lineView_);
}

void ChatListCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    auto avatar = imageView();
    UIImageViewHeadImage::imageWithUsernamePlaceholderImage(*avatar, name_, placeholderImage_);
    avatar->setFrame(Rect(10, 7, 45, 45));

    auto nameLabel = textLabel();
    UILabelPrase::setTextWithUsername(*nameLabel, name_);
    nameLabel->setFrame(Rect(65, 7, 175, 20));

    detailLabel_->setText(detailMsg_);
    timeLabel_->setText(time_);

    if (unreadCount_ < 1) {
        unreadLabel_->setHidden(true);
    } else {
        unreadLabel_->setFont(platform::Font::systemFont(badgeFontSize(unreadCount_)));
        unreadLabel_->setHidden(false);
        contentView()->bringSubviewToFront(*unreadLabel_);
        unreadLabel_->setText(std::to_string(unreadCount_));
    }

    // Across the row as wide as it is now: made at the default 320 points, it would stop short
    // of a wider screen's edge.
    const Rect content = contentView()->frame();
    lineView_->setFrame(Rect(0, content.height() - 1, content.width(), 1));
}

void ChatListCell::keepBadgeRed()
{
    if (!unreadLabel_->isHidden())
        unreadLabel_->setBackgroundColor(platform::Color::redColor());
}

void ChatListCell::setSelected(bool selected, bool animated)
{
    TableViewCell::setSelected(selected, animated);
    keepBadgeRed();
}

void ChatListCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    keepBadgeRed();
}
