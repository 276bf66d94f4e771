/*
 * Builds a 44-point row once, from the screen width; the title, picture and highlight are reached
 * through the accessors.
 */
#include "app/QXLiftCell.h"

#include "platform/ui/Screen.h"

QXLiftCell::QXLiftCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());

    bView_ = std::make_shared<platform::View>(platform::Rect(0, 0, W, 44));
    nameLabel_ = std::make_shared<platform::Label>(platform::Rect(44, 12, W - 120, 20));
    nameLabel_->setFont(platform::Font::systemFont(16));
    nameLabel_->setTextColor(platform::Color::whiteColor());
    imgV_ = std::make_shared<platform::ImageView>(platform::Rect(15, 10, 24, 24));
    // Starts at 43.5 and is 0.5 high, so it ends exactly at the row's bottom.
    auto separator = std::make_shared<platform::View>(platform::Rect(0, 43.5, W - 60, 0.5));
    separator->setBackgroundColor(platform::Color::rgb255(65, 65, 65));

    // Later subviews draw over earlier ones, so this one goes behind the title and the icon.
    contentView()->addSubview(bView_);
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(imgV_);
    contentView()->addSubview(separator);
}
