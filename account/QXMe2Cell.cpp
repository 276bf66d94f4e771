/*
 * Lays out one menu row with every possible right-hand element in place, and lets setType choose
 * which of them show. The arrow, the badge and the text on the right all start visible and share
 * the same area, so a row needs setType before it is displayed. Icon, title and text are filled in
 * by the caller through the accessors.
 */
#include "account/QXMe2Cell.h"

#include "common/QXData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

using platform::Rect;

QXMe2Cell::QXMe2Cell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::whiteColor());
    auto content = contentView();

    img_ = std::make_shared<platform::ImageView>(Rect(10, 10, 24, 24));
    content->addSubview(img_);

    nameLab_ = std::make_shared<platform::Label>(Rect(32, 12, 200, 20));
    nameLab_->setTextColor(QXData::readStr("444444"));
    nameLab_->setFont(platform::Font::systemFont(16));
    content->addSubview(nameLab_);

    // Icon, title, arrow and badge are all centred on y 22, the middle of the 44-point row: here
    // 14.5 + 7.5.
    rightImg_ = std::make_shared<platform::ImageView>(Rect(W - 30, 14.5, 15, 15));
    rightImg_->setImage(platform::Image::named("next_profile_off"));
    content->addSubview(rightImg_);

    czLab_ = std::make_shared<platform::Label>(Rect(W - 65, 15.5, 30, 13));
    czLab_->layer().cornerRadius = 2;
    czLab_->layer().masksToBounds = true;
    czLab_->setBackgroundColor(platform::Color::redColor());
    czLab_->setTextColor(platform::Color::whiteColor());
    czLab_->setTextAlignment(platform::TextAlignment::Center);
    czLab_->setFont(platform::Font::systemFont(8));
    czLab_->setText("充值");
    content->addSubview(czLab_);

    // Hidden from the start and left alone by setType, so a list that wants it has to show it
    // itself.
    isRzL_ = std::make_shared<platform::Label>(Rect(W - 100, 12, 65, 20));
    isRzL_->setHidden(true);
    isRzL_->setTextAlignment(platform::TextAlignment::Right);
    isRzL_->setTextColor(QXData::readStr("666666"));
    isRzL_->setFont(platform::Font::systemFont(15));
    content->addSubview(isRzL_);

    // Reaches to W - 15 and so covers the arrow's place, which is why type 2 hides the arrow. The
    // version is just the initial text; callers may replace it.
    bbLab_ = std::make_shared<platform::Label>(Rect(W - 115, 12, 100, 20));
    bbLab_->setText(versionText());
    bbLab_->setFont(platform::Font::systemFont(15));
    bbLab_->setTextColor(QXData::readStr("666666"));
    bbLab_->setTextAlignment(platform::TextAlignment::Right);
    content->addSubview(bbLab_);

    auto line = std::make_shared<platform::View>(Rect(0, 43.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    content->addSubview(line);
}

// Sets all three elements on each valid call, so a reused cell carries nothing over from its
// former type. It changes visibility alone: the text in bbLab stays and must be renewed by the
// caller.
void QXMe2Cell::setType(long type)
{
    if (type < 0 || type > 2)
        return;
    rightImg_->setHidden(type == 2);
    czLab_->setHidden(type != 1);
    bbLab_->setHidden(type != 2);
}

std::string QXMe2Cell::versionText()
{
    return platform::format("%@ 版", platform::Bundle::shortVersionString());
}
