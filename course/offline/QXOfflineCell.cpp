/*
 * Draws an offline course as a card, with the cover on the left third and the text on the rest.
 * The constructor creates the labels and pictures at fixed places; setDic then fills them from a
 * JSON row, and setXs moves the parts whose place depends on the texts. setXs therefore has to
 * follow setDic for each row. The lesson count and the minutes are not read from the row but
 * worked out from its schedule texts.
 */
#include "course/offline/QXOfflineCell.h"

#include "common/QXData.h"
#include "platform/foundation/DateFormatter.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

using QXMakeView::image;
using QXMakeView::label;

} // namespace

QXOfflineCell::QXOfflineCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    // The cover takes a third of the width, and the tie methods place their views relative to this
    // X: on a 375-point screen it is 125, and the name starts at 135.
    const double X = W / 3;
    setBackgroundColor(platform::Color::clear());

    auto card = QXMakeView::card(platform::Rect(0, 10, W, 100));
    contentView()->addSubview(card);

    tieCover(*card, X);
    tieHead(*card, W, X);
    tieLines(*card, W, X);
}

// The badges and the price are subviews of the cover, so their places count from its corner and
// its clipping applies to them too.
void QXOfflineCell::tieCover(platform::View& card, double X)
{
    bjImg_ = image(platform::Rect(0, 0, X, 100), "qx_bj");
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture of another shape run past the frame; clipping keeps it off the
    // text beside it.
    bjImg_->setClipsToBounds(true);
    card.addSubview(bjImg_);

    ma1Img_ = image(platform::Rect(10, 5, 49.76, 15), "free_trail_label");
    bjImg_->addSubview(ma1Img_);

    // Price and free badge share the lower right corner of the cover, both ending 10 points from
    // its edge; setDic shows one of them and hides the other.
    priceLab_ = label(platform::Rect(X - 90, 80, 80, 15), 13, platform::Color::redColor(), platform::TextAlignment::Right);
    bjImg_->addSubview(priceLab_);

    mianFLab_ = label(platform::Rect(X - 50, 80, 40, 15), 11, platform::Color::whiteColor(),
                          platform::TextAlignment::Center);
    mianFLab_->setText("免费");
    mianFLab_->setBackgroundColor(QXData::readStr("138C43"));
    mianFLab_->layer().cornerRadius = 3;
    mianFLab_->setClipsToBounds(true);
    bjImg_->addSubview(mianFLab_);
}

void QXOfflineCell::tieHead(platform::View& card, double W, double X)
{
    // The widest the name may get, by the same formula that caps labelW: on a 375-point screen 375
    // - 125 - 134.5 = 115.5. Change both together, or setXs will size the name by another limit
    // than the one laid out here.
    const double nameWidth = W - X - 134.5;
    nameLab_ = label(platform::Rect(X + 10, 10, nameWidth, 20), 14, QXData::readStr("24C3BE"));
    card.addSubview(nameLab_);
    ma2Img_ = image(platform::Rect(X + 10 + nameWidth + 5, 12.5, 49.76, 15), "offline_course_label");
    card.addSubview(ma2Img_);

    baifLab_ = label(platform::Rect(W - 95, 5, 80, 15), 14, platform::Color::redColor(), platform::TextAlignment::Right);
    card.addSubview(baifLab_);
    // Placed as if the praise rate had no width; setXs moves it left by the measured width.
    zanImgV_ = image(platform::Rect(W - 27, 7.67, 9.67, 9.67), "vote_like_icon");
    card.addSubview(zanImgV_);
    numPeoLab_ = label(platform::Rect(W - 95, 20, 80, 15), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    card.addSubview(numPeoLab_);
}

// Three lines of icon and text pairs. The icons that stay the same for all courses are added
// without being kept; the labels and the level picture are members because setDic changes them.
void QXOfflineCell::tieLines(platform::View& card, double W, double X)
{
    const platform::Color schedule = QXData::readStr("777777");
    const platform::Color grey = QXData::readStr("888888");

    card.addSubview(image(platform::Rect(X + 10, 35, 10, 10), "calendar_icon"));
    dayLab_ = label(platform::Rect(X + 24, 33, 100, 14), 9, schedule);
    card.addSubview(dayLab_);
    card.addSubview(image(platform::Rect(X + 110, 35, 10, 10), "time_icon"));
    timeLab_ = label(platform::Rect(X + 123, 33, 100, 14), 9, schedule);
    card.addSubview(timeLab_);

    stateLab_ = label(platform::Rect(X + 10, 50, 40, 20), 10, grey);
    card.addSubview(stateLab_);
    // Starts without a picture, since setDic picks one by level.
    stateImg_ = std::make_shared<platform::ImageView>(platform::Rect(X + 35, 55, 25.5, 10.125));
    card.addSubview(stateImg_);
    card.addSubview(image(platform::Rect(X + 75, 55, 8, 10), "attend_ppl"));
    mingeLab_ = label(platform::Rect(X + 85, 50, W - X - 105, 20), 10, grey);
    card.addSubview(mingeLab_);

    card.addSubview(image(platform::Rect(X + 10, 77, 9, 10), "duraion_icon"));
    timeNumLab_ = label(platform::Rect(X + 22, 75, 45, 14), 10, grey);
    card.addSubview(timeNumLab_);
    card.addSubview(image(platform::Rect(X + 70, 77, 10, 10), "course_number_icon"));
    keshiNumLab_ = label(platform::Rect(X + 83, 75, 55, 14), 10, grey);
    card.addSubview(keshiNumLab_);
    card.addSubview(image(platform::Rect(X + 140, 77, 8, 10), "location_icon_small"));
    // Takes what is left of the line: from X + 150 to 10 points before the right edge.
    weizhiLab_ = label(platform::Rect(X + 150, 75, W - X - 160, 14), 10, grey);
    card.addSubview(weizhiLab_);
}

void QXOfflineCell::setDic(const platform::Json& row)
{
    using platform::stringValue;
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*bjImg_, stringValue(valueForKey(row, "imgUrl")), platform::Image::named("qx_bj"));

    nameLab_->setText(stringValue(valueForKey(row, "name")));

    const std::string day = stringValue(valueForKey(row, "teaching_day"));
    const std::string week = stringValue(valueForKey(row, "teaching_week"));
    const std::string time = stringValue(valueForKey(row, "teaching_time"));
    // "2016-05-02到2016-05-15" shows as "2016-05-02起". A text without "到" is one part and is kept
    // whole before the "起".
    dayLab_->setText(platform::split(day, "到").front() + "起");
    timeLab_->setText(time);

    // Other level values clear the level, so a reused cell never shows the previous row's.
    switch (platform::intValue(valueForKey(row, "level"))) {
    case 3:
        stateLab_->setText("高级");
        stateImg_->setImage(platform::Image::named("high_level"));
        break;
    case 2:
        stateLab_->setText("中级");
        stateImg_->setImage(platform::Image::named("mid_level"));
        break;
    case 1:
        stateLab_->setText("初级");
        stateImg_->setImage(platform::Image::named("basic_level"));
        break;
    default:
        stateLab_->setText("");
        stateImg_->setImage(nullptr);
        break;
    }

    mingeLab_->setText(platform::format("还剩%@个名额", valueForKey(row, "werePlaces")));
    // Expands the schedule into its lessons just to count them, so the number follows the three
    // texts and needs no field of its own in the row.
    keshiNumLab_->setText(
        platform::format("%lu个课时", QXData::calculationOfClassDayWeekTime(day, week, time).size()));
    weizhiLab_->setText(stringValue(valueForKey(row, "address")));
    // The doubled percent sign prints one: a rate of 98 shows as "98%".
    baifLab_->setText(platform::format("%@%%", valueForKey(row, "greatRate")));
    numPeoLab_->setText(platform::format("%@人投票", valueForKey(row, "peopreNum")));

    // Every branch sets all three cover badges: a reused cell may come from a row of the other kind.
    const bool charged = platform::boolValue(valueForKey(row, "isCharge"));
    // Filled for free courses as well, where the label stays hidden.
    priceLab_->setText(platform::format("￥%@", valueForKey(row, "price")));
    priceLab_->setHidden(!charged);
    mianFLab_->setHidden(charged);
    // The trial badge needs both flags. A charged course with a trial shows price and trial badge,
    // a charged one without it the price alone, and a free one just "免费", even if its trial flag
    // is set.
    ma1Img_->setHidden(!charged || !platform::boolValue(valueForKey(row, "isExperience")));

    timeNumLab_->setText(platform::format("%d分钟", minutesOfTime(time)));
}

// Works from the texts now in the labels and from x positions it does not change or sets afresh,
// so calling it again on a reused cell does not make the views drift.
void QXOfflineCell::setXs()
{
    const double W = QXMakeView::screenWidth();
    const double w = labelW(nameLab_->text());
    const platform::Rect name = nameLab_->frame();
    nameLab_->setFrame(platform::Rect(name.x(), name.y(), w, 20));

    const platform::Rect badge = ma2Img_->frame();
    // Follows the name at a 5-point gap: a name 60 points wide starting at 135 puts the badge at
    // 200.
    ma2Img_->setFrame(platform::Rect(name.x() + w + 5, badge.y(), badge.width(), badge.height()));

    const platform::Rect thumb = zanImgV_->frame();
    // The rate is right-aligned and ends 15 points from the edge. On a 375-point screen a rate 30
    // points wide starts at 330, and the thumb goes to 318 and ends at 327.67, just before it.
    zanImgV_->setFrame(platform::Rect(W - labelW(baifLab_->text()) - 27, thumb.y(), thumb.width(), thumb.height()));
}

double QXOfflineCell::labelW(const std::string& text)
{
    const double W = QXMakeView::screenWidth();
    const double width = platform::TextMeasure::current().width(text, platform::Font::systemFont(14));
    // Without the cap a long name would push the offline badge into the votes column. The font
    // size has to match that of the name and the praise rate, the two texts measured here.
    return std::min(width, W - W / 3 - 134.5);
}

int QXOfflineCell::minutesOfTime(const std::string& teachingTime)
{
    const auto times = platform::split(teachingTime, "至");
    // Exactly two parts are needed, so an empty text or a single time gives 0 and the row reads
    // "0分钟".
    if (times.size() != 2)
        return 0;
    // Both times go through the same formatter, so the zone and the day it assumes cancel out in
    // the subtraction.
    const platform::DateFormatter hourMinute("HH:mm", "Asia/Shanghai");
    const auto start = hourMinute.parse(times[0]);
    const auto end = hourMinute.parse(times[1]);
    if (!start || !end)
        return 0;
    // The difference is in seconds: "19:00至20:30" is 5400 seconds, which gives 90.
    return static_cast<int>((*end - *start) / 60);
}
