/*
 * Lays out one country row once, at construction, for a height of 50 points; whoever fills the
 * cell sets the texts and the mark through the accessors.
 */
#include "common/QXCountryChooseCell.h"

#include "common/QXData.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<platform::Label> greyLabel(platform::Rect frame)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(platform::Color::rgb255(130, 130, 130));
    return label;
}

} // namespace

QXCountryChooseCell::QXCountryChooseCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier))
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());
    auto content = contentView();

    countryName_ = greyLabel(platform::Rect(15, 15, 130, 20));
    content->addSubview(countryName_);
    countryNumber_ = greyLabel(platform::Rect(150, 15, 100, 20));
    content->addSubview(countryNumber_);

    // On a screen 320 wide the mark spans 284.2 to 305, which leaves the same 15-point margin as
    // the name has on the left. Its middle, 17 + 8, is the row's middle at 25.
    img_ = std::make_shared<platform::ImageView>(platform::Rect(W - 35.8, 17, 20.8, 16));
    img_->setImage(platform::Image::named("choose_img"));
    content->addSubview(img_);

    // 49.5 plus 0.5 ends at 50, so a different row height needs this line moved.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 49.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    content->addSubview(line);
}
