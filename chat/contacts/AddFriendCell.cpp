/*
 * Adds a 50 by 30 label to the base row; the constructor fixes its horizontal place and
 * layoutSubviews its vertical one.
 */
#include "chat/contacts/AddFriendCell.h"

#include "platform/foundation/Bundle.h"

AddFriendCell::AddFriendCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : BaseTableViewCell(style, std::move(reuseIdentifier))
{
    addLabel_ = std::make_shared<platform::Label>(platform::Rect(frame().width() - 60, 0, 50, 30));
    addLabel_->setBackgroundColor(platform::Color::rgb255(10, 82, 104));
    addLabel_->setTextAlignment(platform::TextAlignment::Center);
    addLabel_->setText(platform::Bundle::localizedStringForKey("add"));
    addLabel_->setTextColor(platform::Color::whiteColor());
    addLabel_->setFont(platform::Font::systemFont(14));
    contentView()->addSubview(addLabel_);
}

void AddFriendCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    auto label = textLabel();
    platform::Rect text = label->frame();
    // This comes after the base layout, so the 70 points come off the frame which that leaves.
    text.size.width -= 70;
    label->setFrame(text);
    platform::Rect add = addLabel_->frame();
    // Centres the 30-point label: a 50-point row gives (50 - 30) / 2 = 10.
    add.origin.y = (frame().height() - 30) / 2;
    addLabel_->setFrame(add);
}
