/*
 * Lays out an event row once and refills it on reuse. The constructor makes the three detail lines
 * from a small table; setDic puts the server's values into fixed Chinese wording, and setXs,
 * called after it, sizes the name and shifts the badge to follow.
 */
#include "activity/QXPopEventsCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

namespace {

using platform::Rect;

} // namespace

QXPopEventsCell::QXPopEventsCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    const double X = W / 3;
    setBackgroundColor(platform::Color::clear());
    auto card = std::make_shared<platform::View>(Rect(0, 10, W, 100));
    card->setBackgroundColor(platform::Color::whiteColor());
    contentView()->addSubview(card);

    bjImg_ = QXMakeView::image(Rect(0, 0, X, 100), "qx_bj");
    bjImg_->setBackgroundColor(platform::Color::blackColor());
    bjImg_->setContentMode(platform::ContentMode::ScaleAspectFill);
    bjImg_->setClipsToBounds(true);
    card->addSubview(bjImg_);

    nameLab_ = QXMakeView::label(Rect(X + 10, 10, labelW("赛事名称"), 20), 14, QXData::readStr("24C3BE"));
    nameLab_->setText("赛事名称");
    card->addSubview(nameLab_);
    badge_ = QXMakeView::image(Rect(nameLab_->frame().maxX() + 5, 12.5, 35.1, 15), "compet_label");
    card->addSubview(badge_);

    // label is the address of a member, so the loop can store the new label where setDic later
    // writes; a line added to the table needs a member of its own.
    struct Line {
        const char* icon;
        double y;
        const char* sample;
        std::shared_ptr<platform::Label>* label;
    };
    const Line lines[] = {{"calendar_icon", 30, "结束倒计时：100天30时32分", &timeLab_},
                          {"attend_ppl", 50, "报名人数：50人", &numLab_},
                          {"awards_icon", 70, "奖项公布：2016年11月12日", &dayLab_}};
    for (const Line& line : lines) {
        // The 10-point icon sits 5 points below the top of the 20-point label, which centres both:
        // for y = 30 they share the middle at 40.
        card->addSubview(QXMakeView::image(Rect(X + 10, line.y + 5, 10, 10), line.icon));
        auto text = QXMakeView::label(Rect(X + 25, line.y, W - X - 35, 20), 10, QXData::readStr("777777"));
        text->setText(line.sample);
        card->addSubview(text);
        *line.label = text;
    }
}

void QXPopEventsCell::setDic(const platform::Json& row)
{
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*bjImg_, platform::stringValue(valueForKey(row, "imgUrl")),
                                          platform::Image::named("qx_bj"));
    nameLab_->setText(platform::stringValue(valueForKey(row, "name")));
    timeLab_->setText(platform::format("结束倒计时：%@", valueForKey(row, "time")));
    // The row spells this key peopledNum; a value of 50 reads "报名人数：50人".
    numLab_->setText(platform::format("报名人数：%@人", valueForKey(row, "peopledNum")));
    dayLab_->setText(platform::format("奖项公布：%@", valueForKey(row, "day")));
}

void QXPopEventsCell::setXs()
{
    const Rect name = nameLab_->frame();
    // The width is measured afresh from the text, not taken from the old frame, so a reused row
    // can shrink as well as grow.
    const double width = labelW(nameLab_->text());
    nameLab_->setFrame(Rect(name.x(), name.y(), width, 20));
    const Rect badge = badge_->frame();
    badge_->setFrame(Rect(name.x() + width + 5, badge.y(), badge.width(), badge.height()));
}

double QXPopEventsCell::labelW(const std::string& text)
{
    const double W = QXMakeView::screenWidth();
    // On a screen 320 wide the name gets at most 320 - 106.67 - 65 = 148.33 points, so the badge
    // after it ends at 305.1.
    return std::min(platform::TextMeasure::current().width(text, platform::Font::systemFont(14)), W - W / 3 - 65);
}
