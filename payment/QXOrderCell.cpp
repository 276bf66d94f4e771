/*
 * Builds the views of a table cell once and refills them for each order. The constructor places
 * the picture, the three labels and the bottom line by fixed offsets from the screen width. setDic
 * then sets the picture and all three texts anew, so a reused cell keeps no text from the order it
 * showed before.
 */
#include "payment/QXOrderCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"

QXOrderCell::QXOrderCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    using QXMakeView::label;
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::whiteColor());

    headImg_ = QXMakeView::image(platform::Rect(10, 10, 60, 60), "qx_head");
    // Half of the 60-point side, which makes a circle; the clipping below is what cuts the picture
    // to it.
    headImg_->layer().cornerRadius = 30;
    headImg_->setClipsToBounds(true);
    // Ends at 75 + W - 175 = W - 100, exactly where the time label begins.
    nameLab_ = label(platform::Rect(75, 13, W - 175, 20), 16, QXData::readStr("24C3BE"));
    timeLab_ = label(platform::Rect(W - 100, 13, 90, 20), 10, QXData::readStr("999999"), platform::TextAlignment::Right);
    contLab_ = label(platform::Rect(75, 33, W - 85, 42), 14, QXData::readStr("555555"));
    // Zero lifts the limit on lines, so the goods text wraps within the label's 42 points.
    contLab_->setNumberOfLines(0);
    for (const std::shared_ptr<platform::View>& view : std::initializer_list<std::shared_ptr<platform::View>>{headImg_, nameLab_, timeLab_, contLab_})
        contentView()->addSubview(view);

    // Fills the last half point of the 80-point row.
    auto line = std::make_shared<platform::View>(platform::Rect(0, 79.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    contentView()->addSubview(line);
}

void QXOrderCell::setDic(const platform::Json& order)
{
    using platform::stringValue;
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*headImg_, stringValue(valueForKey(order, "headUrl")), platform::Image::named("qx_head"));
    // An order with userType 2 has its name under "name"; with another value it is read from
    // "nickname".
    const bool venue = platform::intValue(valueForKey(order, "userType")) == 2;
    nameLab_->setText(stringValue(valueForKey(order, venue ? "name" : "nickname")));
    contLab_->setText(stringValue(valueForKey(order, "goods")));
    timeLab_->setText(time(stringValue(valueForKey(order, "createdTime"))));
}

std::string QXOrderCell::time(const std::string& seconds)
{
    // Parsed as an integer and widened to double only because the formatter is given one.
    return platform::DateFormatter("yyyy-MM-dd HH:mm").format(static_cast<double>(platform::longLongValue(std::string_view(seconds))));
}
