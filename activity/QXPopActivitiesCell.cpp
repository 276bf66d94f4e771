/*
 * Builds the views of an activity row once, then refills them as the row is reused. setDic writes
 * the texts, the cover and the choice of tag from one JSON row; setXs has to follow it, because it
 * measures the text now in the name label and moves the badge behind it. labelW gives the
 * constructor and setXs the same width limit.
 */
#include "activity/QXPopActivitiesCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

using platform::Rect;
using QXMakeView::image;
using QXMakeView::label;

} // namespace

QXPopActivitiesCell::QXPopActivitiesCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    // The cover takes the left third and the texts start after it: on a screen 375 wide X is 125
    // and the name starts at 135.
    const double X = W / 3;
    setBackgroundColor(platform::Color::clear());
    // The card starts 10 points down, so the clear cell leaves a gap above it.
    auto card = std::make_shared<platform::View>(Rect(0, 10, W, 100));
    card->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(card);

    bjImg_ = image(Rect(0, 0, X, 100), "qx_bj");
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);
    card->addSubview(bjImg_);
    priceLab_ = label(Rect(X - 90, 80, 80, 15), 13, platform::Color::redColor(), platform::TextAlignment::Right);
    priceLab_->setText("￥100");
    bjImg_->addSubview(priceLab_);
    // Both tags end 10 points from the cover's right edge (X - 90 + 80 and X - 50 + 40), so they
    // share one corner and setDic has to hide one of them.
    mianFLab_ = label(Rect(X - 50, 80, 40, 15), 11, platform::Color::whiteColor(), platform::TextAlignment::Center);
    mianFLab_->setText("免费");
    mianFLab_->setBackgroundColor(platform::Color::rgb255(19, 140, 67));
    mianFLab_->layer().cornerRadius = 3;
    mianFLab_->setClipsToBounds(true);
    bjImg_->addSubview(mianFLab_);

    nameLab_ = label(Rect(X + 10, 10, labelW("线下活动名称"), 20), 14, QXData::readStr("24C3BE"));
    nameLab_->setText("线下活动名称");
    card->addSubview(nameLab_);
    hdImg_ = image(Rect(nameLab_->frame().maxX() + 5, 12.5, 35.12, 15), "offline_activity_label");
    card->addSubview(hdImg_);

    const platform::Color grey = QXData::readStr("777777");
    card->addSubview(image(Rect(X + 10, 34, 11.2, 10.4), "calendar_icon"));
    dayLab_ = label(Rect(X + 24, 30, 100, 20), 10, grey);
    card->addSubview(dayLab_);
    card->addSubview(image(Rect(X + 110, 35, 5.94, 8.91), "attend_ppl"));
    mingeLab_ = label(Rect(X + 120, 30, W - X - 130, 20), 10, grey);
    card->addSubview(mingeLab_);
    card->addSubview(image(Rect(X + 10, 54, 8.91, 10.23), "duraion_icon"));
    timeLab_ = label(Rect(X + 22, 50, W - X - 35, 20), 10, grey);
    card->addSubview(timeLab_);
    card->addSubview(image(Rect(X + 10, 76, 6.4, 8.8), "location_icon_small"));
    addressLab_ = label(Rect(X + 22, 70, W - X - 35, 20), 10, grey);
    card->addSubview(addressLab_);
}

void QXPopActivitiesCell::setDic(const platform::Json& row)
{
    using platform::stringValue;
    using platform::valueForKey;
    // Both tags are set every time: a reused row may come from an activity of the other kind.
    const bool charged = platform::boolValue(valueForKey(row, "isCharge"));
    // The price is written for free activities too, where the label stays hidden; a price of 30
    // reads "￥30".
    priceLab_->setText(platform::format("￥%@", valueForKey(row, "price")));
    priceLab_->setHidden(!charged);
    mianFLab_->setHidden(charged);
    platform::ImageCache::setImageWithURL(*bjImg_, stringValue(valueForKey(row, "imgUrl")), platform::Image::named("qx_bj"));
    nameLab_->setText(stringValue(valueForKey(row, "name")));
    dayLab_->setText(stringValue(valueForKey(row, "day")));
    mingeLab_->setText(platform::format("还剩%@个名额", valueForKey(row, "remainingPlaces")));
    timeLab_->setText(stringValue(valueForKey(row, "time")));
    addressLab_->setText(stringValue(valueForKey(row, "address")));
}

void QXPopActivitiesCell::setXs()
{
    const Rect name = nameLab_->frame();
    const double width = labelW(nameLab_->text());
    nameLab_->setFrame(Rect(name.x(), name.y(), width, 20));
    const Rect badge = hdImg_->frame();
    // The badge moves along x only and is placed from the name, not from its own old position, so
    // repeated calls give the same result.
    hdImg_->setFrame(Rect(name.x() + width + 5, badge.y(), badge.width(), badge.height()));
}

double QXPopActivitiesCell::labelW(const std::string& text)
{
    const double W = QXMakeView::screenWidth();
    // The cap keeps room for the badge: 375 - 125 - 65 = 185, so the name ends at 320 at most and
    // the badge runs from 325 to 360.12, inside the screen.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), W - W / 3 - 65);
}
