/*
 * Draws one activity as a card with cover, price tag, address, name, date, places left, time and a
 * circle with the number of people. The constructor lays everything out once with sample texts,
 * and setDic() then replaces those that depend on the row. setXs() fits the price tag to its
 * current text, so it has to be called after setDic().
 */
#include "activity/QXParInActCell.h"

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

std::shared_ptr<platform::Label> sampleLabel(Rect frame, double size, const std::string& color, const std::string& text)
{
    auto view = label(frame, size, QXData::readStr(color));
    view->setText(text);
    return view;
}

std::shared_ptr<platform::View> hairline(Rect frame)
{
    auto line = std::make_shared<platform::View>(frame);
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    return line;
}

} // namespace

QXParInActCell::QXParInActCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    setBackgroundColor(platform::Color::clear());
    // The card starts 10 points down and is 370 high, so the cell needs 380 points. The clear
    // background lets the list show through the gap above the card.
    auto card = std::make_shared<platform::View>(Rect(0, 10, W, 370));
    card->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(card);

    card->addSubview(hairline(Rect(0, 0, W, 0.5)));
    card->addSubview(image(Rect(10, 10, 24, 24), "menu_img_7"));
    nameLab_ = sampleLabel(Rect(34, 12, W - 45, 20), 15, "666666", "参与活动");
    card->addSubview(nameLab_);

    bjImg_ = image(Rect(0, 44, W, 230), "qx_bj");
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    // Filling keeps the picture's proportions but can make it larger than its frame, so the cover
    // has to clip it or it would run over the texts around it.
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);
    card->addSubview(bjImg_);
    // The tag lies on the cover: 200 points into the card, 156 into the cover.
    picLab_ = label(Rect(15, 156, W - 30, 15), 10, platform::Color::whiteColor(), platform::TextAlignment::Center);
    picLab_->setText("￥11150/人");
    picLab_->setBackgroundColor(QXData::readStr("24C3BE"));
    picLab_->layer().cornerRadius = 2;
    picLab_->setClipsToBounds(true);
    bjImg_->addSubview(picLab_);

    card->addSubview(image(Rect(15, 283, 6.4, 8.8), "location_icon_small"));
    addressLab_ = sampleLabel(Rect(25, 274, W - 41, 26), 10, "777777", "中国 北京 朝阳区打瞌睡的房间阿萨德");
    card->addSubview(addressLab_);
    card->addSubview(hairline(Rect(0, 300, W, 0.5)));

    actNameLab_ = sampleLabel(Rect(15, 300, W - 30, 30), 15, "24C3BE", "线下活动名称");
    card->addSubview(actNameLab_);
    card->addSubview(image(Rect(15, 329, 11.2, 10.4), "calendar_icon"));
    dayLab_ = sampleLabel(Rect(30, 330, 100, 10), 10, "777777", "2016年11月11日");
    card->addSubview(dayLab_);
    card->addSubview(image(Rect(120, 331, 5.94, 8.91), "attend_ppl"));
    mingeLab_ = sampleLabel(Rect(130, 330, 120, 10), 10, "777777", "还剩150个名额");
    card->addSubview(mingeLab_);
    card->addSubview(image(Rect(15, 348, 8.91, 10.23), "duraion_icon"));
    timeLab_ = sampleLabel(Rect(30, 348, 200, 10), 10, "777777", "上午12：30--下午17：22");
    card->addSubview(timeLab_);
    // Half a point high at 369.5, so it ends exactly on the card's lower edge at 370.
    card->addSubview(hairline(Rect(0, 369.5, W, 0.5)));

    auto circle = std::make_shared<platform::View>(Rect(W - 65, 310, 50, 50));
    // Half of the 50-point side, which turns the square into a circle.
    circle->layer().cornerRadius = 25;
    circle->layer().borderWidth = 2;
    circle->layer().borderColor = QXData::readStr("BBBBBB");
    circle->setClipsToBounds(true);
    card->addSubview(circle);
    numLab_ = label(Rect(0, 12, 50, 16), 16, platform::Color::redColor(), platform::TextAlignment::Center);
    numLab_->setText("100");
    circle->addSubview(numLab_);
    auto caption = label(Rect(0, 28, 50, 7), 7, QXData::readStr("777777"), platform::TextAlignment::Center);
    caption->setText("参与人数");
    circle->addSubview(caption);
}

// Rewrites each view that depends on the row, so a reused cell keeps no text from the row before.
// The heading in nameLab_ and the caption in the circle are fixed and stay. The price tag gets a
// new text but keeps its old width until setXs() runs.
void QXParInActCell::setDic(const platform::Json& row)
{
    using platform::stringValue;
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*bjImg_, stringValue(valueForKey(row, "imgUrl")), platform::Image::named("qx_bj"));
    actNameLab_->setText(stringValue(valueForKey(row, "name")));
    addressLab_->setText(stringValue(valueForKey(row, "address")));
    dayLab_->setText(stringValue(valueForKey(row, "day")));
    timeLab_->setText(stringValue(valueForKey(row, "time")));
    mingeLab_->setText(platform::format("还剩%@个名额", valueForKey(row, "remainingPlaces")));
    // A charged row with a price of 50 reads "￥50/人"; without a charge the price is ignored and
    // the tag reads "免费".
    picLab_->setText(platform::boolValue(valueForKey(row, "isCharge")) ? platform::format("￥%@/人", valueForKey(row, "price"))
                                                                       : std::string("免费"));
    numLab_->setText(stringValue(valueForKey(row, "peopledNum")));
}

// Keeps the tag's place and height and sets its width to the measured text plus 10: a text
// measured at 60 gives a tag 70 wide. The tag starts at the full W - 30, so without this call it
// spans nearly the whole cover.
void QXParInActCell::setXs()
{
    const Rect tag = picLab_->frame();
    picLab_->setFrame(Rect(tag.x(), tag.y(), labelW(picLab_->text()) + 10, tag.height()));
}

// Measures one line at 14 points, though the tag draws at 10, so the tag comes out roomier than
// the added 10 suggests. The cap of W - 40 limits the tag to W - 30 after setXs() adds its 10,
// which leaves 15 points free on either side: on a 320-point screen the text counts for at most
// 280 and the tag for 290.
double QXParInActCell::labelW(const std::string& text)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), QXMakeView::screenWidth() - 40);
}
