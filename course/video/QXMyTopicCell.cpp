/*
 * Draws a course as a tall card with a ring for the share of its videos watched. The constructor
 * builds the views once and setDic writes the JSON into them, including the progress as a text
 * such as 3/12 in numLab_. setXs works from that label, not from the JSON: it splits the text to
 * colour it and to set the ring, then fits the name. So setDic has to run first, and a change to
 * the format of the progress text also changes the ring.
 */
#include "course/video/QXMyTopicCell.h"

#include "common/QXCourseLevel.h"
#include "common/QXData.h"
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

platform::Color grey() { return QXData::readStr("777777"); }

} // namespace

QXMyTopicCell::QXMyTopicCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());

    // Of the card's 320 points the cover takes 250; the text lines and the ring share the 70 below
    // it.
    auto panel = QXMakeView::card(platform::Rect(0, 10, W, 320));
    contentView()->addSubview(panel);

    tieCover(*panel, W);
    tieTexts(*panel, W);
    tieRing(*panel, W);
}

void QXMyTopicCell::tieCover(platform::View& panel, double W)
{
    bjImg_ = image(platform::Rect(0, 0, W, 250), "qx_bj");
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    panel.addSubview(bjImg_);

    // Price and free badge start at the same point of the cover, so setDic has to keep one of them
    // hidden.
    priceLab_ = label(platform::Rect(10, 230, 80, 15), 13, platform::Color::redColor());
    bjImg_->addSubview(priceLab_);

    mianFLab_ = label(platform::Rect(10, 230, 40, 15), 11, platform::Color::whiteColor(), platform::TextAlignment::Center);
    mianFLab_->setText("免费");
    mianFLab_->setBackgroundColor(platform::Color::rgb255(19, 140, 67));
    mianFLab_->layer().cornerRadius = 3;
    bjImg_->addSubview(mianFLab_);

    // Ends 10 points before the right edge, since 59.76 - 49.76 = 10.
    ma1Img_ = image(platform::Rect(W - 59.76, 5, 49.76, 15), "free_trail_label");
    bjImg_->addSubview(ma1Img_);

    // Every card carries the ribbon.
    xinImg_ = image(platform::Rect(20, 0, 19.33, 26), "24_label_new");
    panel.addSubview(xinImg_);
}

void QXMyTopicCell::tieTexts(platform::View& panel, double W)
{
    // The width here and the x of the picture below are provisional; setXs sets both from the
    // measured name.
    nameLab_ = label(platform::Rect(15, 255, W - 45, 20), 15, QXData::readStr("24C3BE"));
    panel.addSubview(nameLab_);
    // A picture only: the list offers no deletion.
    naImg_ = image(platform::Rect(80, 255, 20, 20), "04_dustbin_50x50");
    panel.addSubview(naImg_);

    stateLab_ = label(platform::Rect(15, 275, 40, 20), 10, grey());
    panel.addSubview(stateLab_);
    stateImg_ = std::make_shared<platform::ImageView>(platform::Rect(40, 280, 25.5, 10.125));
    panel.addSubview(stateImg_);
    leiLab_ = label(platform::Rect(80, 275, W - W / 3 - 105, 20), 10, grey());
    panel.addSubview(leiLab_);

    panel.addSubview(image(platform::Rect(15, 300, 8.1, 9.3), "duraion_icon"));
    timeLab_ = label(platform::Rect(28, 295, 80, 20), 10, grey());
    panel.addSubview(timeLab_);
    panel.addSubview(image(platform::Rect(90, 302, 11.1, 6.6), "video_icon"));
    num1Lab_ = label(platform::Rect(106, 295, 80, 20), 10, grey());
    panel.addSubview(num1Lab_);
}

void QXMyTopicCell::tieRing(platform::View& panel, double W)
{
    auto holder = std::make_shared<platform::View>(platform::Rect(W - 65, 260, 50, 50));
    holder->setBackgroundColor(platform::Color::clear());
    panel.addSubview(holder);

    cir_ = CircleProgressView::initWithFrame(platform::Rect(0, 0, 50, 50));
    // A limit of 1 lets the elapsed time be given directly as a fraction of the ring, 0.25 for a
    // quarter.
    cir_->setTimeLimit(1);
    cir_->setElapsedTime(0);
    holder->addSubview(cir_);

    auto caption = label(platform::Rect(0, 28, 50, 7), 7, grey(), platform::TextAlignment::Center);
    caption->setText("完成度");
    holder->addSubview(caption);

    // Number and caption are added after the ring so that they lie over it; the number fills 12 to
    // 28 and the caption follows from 28 to 35.
    numLab_ = label(platform::Rect(0, 12, 50, 16), 16, platform::Color::blackColor(), platform::TextAlignment::Center);
    holder->addSubview(numLab_);
}

void QXMyTopicCell::setDic(const platform::Json& row)
{
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*bjImg_, platform::stringValue(valueForKey(row, "imgUrl")),
                                          platform::Image::named("qx_bj"));
    nameLab_->setText(platform::stringValue(valueForKey(row, "name")));

    const int level = platform::intValue(valueForKey(row, "level"));
    stateLab_->setText(QXCourseLevel::word(level));
    stateImg_->setImage(platform::Image::named(QXCourseLevel::imageName(level)));
    leiLab_->setHidden(true);

    timeLab_->setText(platform::stringValue(valueForKey(row, "longTime")));
    num1Lab_->setText(platform::format("%@个视频", valueForKey(row, "videoNum")));
    // setXs parses this text, so the slash between the two numbers has to stay.
    numLab_->setText(platform::format("%@/%@", valueForKey(row, "lookNum"), valueForKey(row, "videoNum")));

    // Every branch sets all three badges: a reused card may come from a course of the other kind.
    const bool charged = platform::boolValue(valueForKey(row, "isCharge"));
    priceLab_->setText(platform::format("￥%@", valueForKey(row, "price")));
    priceLab_->setHidden(!charged);
    mianFLab_->setHidden(charged);
    // The label needs both flags: a free course hides it even when isExperience is set, and a
    // charged one shows it only with isExperience.
    ma1Img_->setHidden(!charged || !platform::boolValue(valueForKey(row, "isExperience")));
}

void QXMyTopicCell::setXs()
{
    const std::string progress = numLab_->text();
    const size_t slash = progress.find('/');
    platform::AttributedText text;
    // For 3/12 the 3 turns red and /12 grey. Without a slash find returns npos, substr then takes
    // the whole text, and all of it is red.
    text.runs.push_back({progress.substr(0, slash), platform::Color::redColor(), {}, false});
    if (slash != std::string::npos)
        text.runs.push_back({progress.substr(slash), grey(), {}, false});
    numLab_->setAttributedText(text);

    // A progress text holding a second "/" is no fraction at all: the ring shows full.
    const std::vector<std::string> parts = platform::split(progress, "/");
    double elapsed = 1;
    if (parts.size() == 2) {
        const double lessons = platform::doubleValue(std::string_view(parts[1]));
        // 3/12 gives 0.25. A course without videos would divide by zero, so its ring is left
        // empty.
        elapsed = lessons != 0 ? platform::doubleValue(std::string_view(parts[0])) / lessons : 0;
    }
    cir_->setTimeLimit(1);
    cir_->setElapsedTime(elapsed);

    const double w = labelW(nameLab_->text());
    const platform::Rect name = nameLab_->frame();
    nameLab_->setFrame(platform::Rect(name.x(), name.y(), w, 20));
    // The picture sits right at the end of the name: with the name at 15 and w = 120 it starts at
    // 135.
    naImg_->setFrame(platform::Rect(name.x() + w, name.y(), 20, 20));
}

double QXMyTopicCell::labelW(const std::string& text)
{
    const double W = platform::Screen::main().bounds().width();
    // The cap keeps a long name and the picture after it clear of the ring. With W = 375 the name
    // is at most 265 wide and ends at 280, the picture ends at 300, and the ring's holder starts
    // at 310. The size 15 has to match the font of nameLab_.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(15)), W - 110);
}
