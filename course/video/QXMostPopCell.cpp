/*
 * Lays out the row's views once in the constructor and refills them for each course it shows. The
 * cover takes the left third of the screen width and the texts the rest, mostly at fixed
 * positions. setDic writes the JSON into the views; setXs then measures the name and the rate and
 * moves what depends on them, so it has to follow every setDic. A tap on the cover goes to the
 * delegate only once showDetView has revealed the button lying over it.
 */
#include "course/video/QXMostPopCell.h"

#include "common/QXCourseLevel.h"
#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

using QXMakeView::image;
using QXMakeView::label;

double cappedWidth(const std::string& text, double fontSize, double cap)
{
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(fontSize)), cap);
}

} // namespace

QXMostPopCell::QXMostPopCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::clear());

    // The 10 points above the card are the gap between rows; with its 100 points they make up the
    // 110-point row height.
    auto panel = QXMakeView::card(platform::Rect(0, 10, W, 100));
    contentView()->addSubview(panel);

    tieCover(*panel, W);
    tieTexts(*panel, W);
}

void QXMostPopCell::tieCover(platform::View& panel, double W)
{
    img_ = image(platform::Rect(0, 0, W / 3, 100), "qx_bj");
    img_->setContentMode(platform::ContentMode::ScaleAspectFill);
    img_->setClipsToBounds(true);
    img_->setBackgroundColor(platform::Color::blackColor());
    panel.addSubview(img_);

    // Price and free badge both end 10 points before the cover's right edge (W / 3 - 90 + 80 and W
    // / 3 - 50 + 40). They overlap, so setDic must show just one of them.
    priceLab_ = label(platform::Rect(W / 3 - 90, 80, 80, 15), 13, platform::Color::redColor(),
                          platform::TextAlignment::Right);
    img_->addSubview(priceLab_);

    mianFLab_ = label(platform::Rect(W / 3 - 50, 80, 40, 15), 11, platform::Color::whiteColor(),
                          platform::TextAlignment::Center);
    mianFLab_->setText("免费");
    mianFLab_->setBackgroundColor(platform::Color::rgb255(19, 140, 67));
    mianFLab_->layer().cornerRadius = 3;
    mianFLab_->setClipsToBounds(true);
    img_->addSubview(mianFLab_);

    // Centred on the cover: (100 - 25) / 2 = 37.5 down and, for W = 375, (125 - 25) / 2 = 50
    // across.
    spImg_ = image(platform::Rect((W / 3 - 25) / 2, 37.5, 25, 25), "video_play");
    img_->addSubview(spImg_);

    // Over the cover, and hidden until a list offers the row menu: until then a tap on the
    // cover selects the row.
    showDetBut_ = std::make_shared<platform::Button>(platform::Rect(0, 0, W / 3, 100));
    showDetBut_->setBackgroundImage(QXData::colorImage(platform::Color::clear()));
    showDetBut_->setHidden(true);
    // This runs inside the constructor, before a shared pointer to the cell exists, so the handler
    // captures a plain this and must not be called after the cell is gone.
    showDetBut_->addTarget(this, [this](platform::Control&) { showDet(); }, platform::TouchUpInside);
    panel.addSubview(showDetBut_);
}

void QXMostPopCell::tieTexts(platform::View& panel, double W)
{
    const double X = W / 3;
    const platform::Color grey = QXData::readStr("888888");

    nameLab_ = label(platform::Rect(X + 15, 15, W - X - 75, 15), 15, QXData::readStr("24C3BE"));
    panel.addSubview(nameLab_);

    // The x here and the name's width above are provisional; setXs replaces both once the name is
    // known.
    categoryLab_ = label(platform::Rect(X + 95, 15, 50, 15), 10, platform::Color::whiteColor(),
                             platform::TextAlignment::Center);
    categoryLab_->setText("线上课程");
    categoryLab_->setBackgroundColor(platform::Color::rgb255(23, 184, 255));
    categoryLab_->layer().cornerRadius = 2;
    categoryLab_->setClipsToBounds(true);
    panel.addSubview(categoryLab_);

    baifLab_ = label(platform::Rect(W - 95, 15, 80, 15), 14, platform::Color::redColor(), platform::TextAlignment::Right);
    panel.addSubview(baifLab_);
    zanImgV_ = image(platform::Rect(W - 60, 17.67, 9.67, 9.67), "vote_like_icon");
    panel.addSubview(zanImgV_);
    numPeoLab_ = label(platform::Rect(W - 95, 30, 80, 15), 11, QXData::readStr("555555"), platform::TextAlignment::Right);
    panel.addSubview(numPeoLab_);

    stateLab_ = label(platform::Rect(X + 15, 35, 40, 20), 10, grey);
    panel.addSubview(stateLab_);
    stateImg_ = std::make_shared<platform::ImageView>(platform::Rect(X + 40, 40, 27.2, 10.8));
    panel.addSubview(stateImg_);

    panel.addSubview(image(platform::Rect(X + 15, 62, 13.5, 15.5), "duraion_icon"));
    timeLab_ = label(platform::Rect(X + 34, 60, 80, 20), 12, grey);
    panel.addSubview(timeLab_);
    panel.addSubview(image(platform::Rect(X + 100, 65, 18.5, 11), "video_icon"));
    numLab_ = label(platform::Rect(X + 123, 60, 80, 20), 12, grey);
    panel.addSubview(numLab_);
}

void QXMostPopCell::setDic(const platform::Json& row)
{
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*img_, platform::stringValue(valueForKey(row, "imgUrl")),
                                          platform::Image::named("qx_bj"));

    // Every branch sets both badges: a reused cell may come from a row of the other kind.
    const bool charged = platform::boolValue(valueForKey(row, "isCharge"));
    // The text is written for free courses too; only the hidden flags decide which badge is seen.
    priceLab_->setText(platform::format("￥%@", valueForKey(row, "price")));
    priceLab_->setHidden(!charged);
    mianFLab_->setHidden(charged);

    nameLab_->setText(platform::stringValue(valueForKey(row, "name")));

    // One level value picks both the word and the picture, which keeps them in agreement.
    const int level = platform::intValue(valueForKey(row, "level"));
    stateLab_->setText(QXCourseLevel::word(level));
    stateImg_->setImage(platform::Image::named(QXCourseLevel::imageName(level)));

    timeLab_->setText(platform::stringValue(valueForKey(row, "longTime")));
    numLab_->setText(platform::format("%@个视频", valueForKey(row, "videoNum")));
    // The doubled percent sign prints a single one: a greatRate of 98 reads 98%.
    baifLab_->setText(platform::format("%@%%", valueForKey(row, "greatRate")));
    numPeoLab_->setText(platform::format("%@人投票", valueForKey(row, "peopreNum")));
}

void QXMostPopCell::setXs()
{
    const double W = platform::Screen::main().bounds().width();

    const double w = labelW(nameLab_->text());
    platform::Rect name = nameLab_->frame();
    nameLab_->setFrame(platform::Rect(name.x(), name.y(), w, 15));

    const platform::Rect badge = categoryLab_->frame();
    // The name starts at W / 3 + 15, so the badge follows it after 7 points: with W = 375 and w =
    // 60 the name spans 140 to 200 and the badge starts at 207.
    categoryLab_->setFrame(platform::Rect(W / 3 + 22 + w, badge.y(), 50, 15));

    const double w1 = labelW1(baifLab_->text());
    const platform::Rect icon = zanImgV_->frame();
    // The rate is right-aligned and ends at W - 15, so the icon moves left as the text grows and
    // keeps 5 points of distance. With W = 375 and w1 = 30 the icon spans 315.33 to 325 and the
    // text starts at 330.
    zanImgV_->setFrame(platform::Rect(W - w1 - 29.67, icon.y(), icon.width(), icon.height()));
}

// No method of this class hides the button again, so a reused cell keeps it.
void QXMostPopCell::showDetView() { showDetBut_->setHidden(false); }

// Reports the index path set last, (0, 0) at first, so a list has to set it for each row it fills
// or the tap names an earlier one. A delegate that no longer exists locks to null and the tap is
// dropped.
void QXMostPopCell::showDet()
{
    auto listener = delegate();
    if (listener && listener->respondsToChoosePath())
        listener->choosePath(indexPath_);
}

// The sizes 15 and 14 have to match the fonts tieTexts gives to nameLab_ and baifLab_, or setXs
// would place the badge and the icon for the wrong width.
double QXMostPopCell::labelW(const std::string& text) { return cappedWidth(text, 15, 100); }

double QXMostPopCell::labelW1(const std::string& text) { return cappedWidth(text, 14, 100); }
