/*
 * Lays out a table row once in the constructor and refills it through setDic for each lesson
 * shown. A reused cell still holds the previous lesson's values, so whatever differs between
 * lessons has to be set in setDic; the texts from the constructor last only until its first call.
 */
#include "course/video/QXClassCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"

QXClassCell::QXClassCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    // Read once per cell, so the widths below do not follow a later change of the screen's width.
    // Both labels start at 75 and end at W - 15.
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::whiteColor());

    img_ = std::make_shared<platform::ImageView>(platform::Rect(10, 10, 60, 40));
    img_->setImage(QXData::colorImage(platform::Color::blackColor()));
    contentView()->addSubview(img_);
    img_->addSubview(QXMakeView::image(platform::Rect(20, 10, 20, 20), "video_play"));

    nameLab_ = QXMakeView::label(platform::Rect(75, 10, W - 90, 20), 16, QXData::readStr("444444"));
    nameLab_->setText("第一节课");
    contentView()->addSubview(nameLab_);

    timeLab_ = QXMakeView::label(platform::Rect(75, 30, W - 90, 20), 12, QXData::readStr("777777"));
    timeLab_->setText("2016-09-09 12:12:12");
    contentView()->addSubview(timeLab_);

    auto line = std::make_shared<platform::View>(platform::Rect(0, 59.5, W, 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    contentView()->addSubview(line);
}

void QXClassCell::setDic(const platform::Json& lesson)
{
    using platform::valueForKey;
    timeLab_->setText(time(platform::stringValue(valueForKey(lesson, "time"))));
    nameLab_->setText(platform::stringValue(valueForKey(lesson, "name")));
    // The black placeholder goes along on each call, because a reused cell still carries another
    // lesson's cover.
    platform::ImageCache::setImageWithURL(*img_, platform::stringValue(valueForKey(lesson, "imgUrl")),
                                          QXData::colorImage(platform::Color::blackColor()));
}

std::string QXClassCell::time(const std::string& seconds)
{
    // Parsed as a 64-bit integer, so times beyond the 32-bit limit in 2038 fit.
    const long long whole = platform::longLongValue(std::string_view(seconds));
    return platform::DateFormatter("yyyy-MM-dd HH:mm:ss").format(static_cast<double>(whole));
}
