/*
 * Lays out a course row from the screen width: the picture takes the left third and the course
 * details start 10 points to its right. The constructor puts every view at a fixed place with a
 * sample text. setXs then measures the title and the rate as they stand and moves the badge and
 * the icon to fit, so it has to run after the texts are set.
 */
#include "coach/QXPopVenuesCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Rect;

namespace {

// Two badges side by side.
constexpr double kTwoBadges = 99.51;

// What the picture's third, two badges and 35 points of gaps leave for the title. On a 375-point
// screen that is 375 - 99.51 - 35 - 125 = 115.49.
double titleCap()
{
    const double W = QXMakeView::screenWidth();
    return W - kTwoBadges - 35 - W / 3;
}

// The panel keeps the view alive, so the constructor can drop the result for the fixed icons and
// store it only for the views a user fills.
std::shared_ptr<platform::Label> sampleLabel(platform::View& panel, Rect frame, double size, platform::Color color,
                                             const std::string& text,
                                             platform::TextAlignment alignment = platform::TextAlignment::Left)
{
    auto label = QXMakeView::label(frame, size, color, alignment);
    label->setText(text);
    panel.addSubview(label);
    return label;
}

std::shared_ptr<platform::ImageView> sampleImage(platform::View& panel, Rect frame, const std::string& name)
{
    auto image = QXMakeView::image(frame, name);
    panel.addSubview(image);
    return image;
}

} // namespace

QXPopVenuesCell::QXPopVenuesCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    const double L = W / 3;
    setBackgroundColor(platform::Color::clear());
    contentView()->setBackgroundColor(platform::Color::clear());
    auto panel = std::make_shared<platform::View>(Rect(0, 10, W, 130));
    panel->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(panel);
    // The panel's top edge, the division under the venue's name, and the bottom edge: 129.5 plus
    // the line's 0.5 ends exactly at 130.
    for (double y : {0.0, 40.0, 129.5}) {
        auto line = std::make_shared<platform::View>(Rect(0, y, W, 0.5));
        line->setBackgroundColor(QXData::readStr("CCCCCC"));
        panel->addSubview(line);
    }
    const platform::Color grey7 = QXData::readStr("777777");
    const platform::Color grey8 = QXData::readStr("888888");
    sampleImage(*panel, Rect(15, 12.125, 11.9, 15.75), "hot_location");
    venuesLab_ = sampleLabel(*panel, Rect(33, 10, W - 45, 20), 16, QXData::readStr("666666"), "场馆名称");

    bjImg_ = sampleImage(*panel, Rect(0, 40, L, 90), "qx_bj");
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    // Filling keeps the picture's proportions and lets it overflow its frame; without the clipping
    // below it would run over the course details.
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);

    nameLab_ = sampleLabel(*panel, Rect(L + 10, 45, titleCap(), 20), 14, QXData::readStr("24C3BE"), "训练");
    // The same place setXs gives the badge when the title is at its cap: L + 10 + titleCap() + 5.
    ma2Img_ = sampleImage(*panel, Rect(W - kTwoBadges - 20, 47.5, 49.76, 15), "offline_course_label");
    sampleImage(*panel, Rect(L + 10, 68, 11.2, 10.4), "calendar_icon");
    dayLab_ = sampleLabel(*panel, Rect(L + 24, 70, 100, 10), 9, grey7, "2016年11月11日起");
    sampleImage(*panel, Rect(L + 110, 69, 11.16, 11.52), "time_icon");
    timeLab_ = sampleLabel(*panel, Rect(L + 123, 70, 100, 10), 9, grey7, "19:30-20:30");
    stateLab_ = sampleLabel(*panel, Rect(L + 10, 85, 40, 20), 10, grey8, "中级");
    stateImg_ = sampleImage(*panel, Rect(L + 35, 90, 25.5, 10.125), "mid_level");
    sampleImage(*panel, Rect(L + 75, 90, 5.94, 8.91), "attend_ppl");
    mingeLab_ = sampleLabel(*panel, Rect(L + 85, 85, W - L - 105, 20), 10, grey8, "还剩10个名额");
    sampleImage(*panel, Rect(L + 10, 110, 8.91, 10.23), "duraion_icon");
    timeNumLab_ = sampleLabel(*panel, Rect(L + 22, 110, 100, 10), 10, grey8, "190分钟");
    sampleImage(*panel, Rect(L + 70, 110, 9.9, 9.9), "course_number_icon");
    keshiNumLab_ = sampleLabel(*panel, Rect(L + 83, 110, 100, 10), 10, grey8, "100个课时");
    sampleImage(*panel, Rect(L + 140, 110, 6.4, 8.8), "location_icon_small");
    weizhiLab_ = sampleLabel(*panel, Rect(L + 150, 110, W - L - 160, 10), 10, grey8, "中国。北京朝阳市。。。。。。。。。。。");
    baifLab_ = sampleLabel(*panel, Rect(W - 95, 45, 80, 15), 14, platform::Color::redColor(), "10%", platform::TextAlignment::Right);
    zanImgV_ = sampleImage(*panel, Rect(W - 60, 47.67, 9.67, 9.67), "vote_like_icon");
    numPeoLab_ = sampleLabel(*panel, Rect(W - 95, 60, 80, 15), 11, QXData::readStr("555555"), "130人投票",
                             platform::TextAlignment::Right);
    // Added after the picture, so it lies on top of it, in the lower left corner.
    ma1Img_ = sampleImage(*panel, Rect(15, 105, 49.76, 15), "free_trail_label");
}

double QXPopVenuesCell::labelW(const std::string& text)
{
    // Beyond the cap a longer text no longer pushes the badge to the right.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), titleCap());
}

void QXPopVenuesCell::setXs()
{
    const double W = QXMakeView::screenWidth();
    const Rect title = nameLab_->frame();
    // Measured from the text and not from the frame, so a second call gives the same result. With
    // W = 375 and a title 28 points wide, the badge goes to 135 + 28 + 5 = 168.
    const double width = labelW(nameLab_->text());
    nameLab_->setFrame(Rect(title.x(), title.y(), width, 20));
    const Rect badge = ma2Img_->frame();
    ma2Img_->setFrame(Rect(title.x() + width + 5, badge.y(), badge.width(), badge.height()));
    const Rect icon = zanImgV_->frame();
    // The rate's text ends at W - 15. If it is 28 points wide on a 375-point screen, it starts at
    // 332 and the icon stands from 320 to 329.67.
    zanImgV_->setFrame(Rect(W - labelW(baifLab_->text()) - 27, icon.y(), icon.width(), icon.height()));
}
