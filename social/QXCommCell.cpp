/*
 * Builds a comment row whose height follows its text. The constructor creates the views with
 * provisional frames, setDic fills them from one comment, and setXs measures the texts just set to
 * place the badge, the text and the hairline, so it has to run after setDic. rowHeight measures
 * the same text through the same contentHeight, which keeps the height told to the list equal to
 * the layout inside the cell.
 */
#include "social/QXCommCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXPagedList.h"
#include "social/QXShowCell.h"

#include "platform/foundation/Format.h"
#include "platform/kits/ImageCache.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Rect;

QXCommCell::QXCommCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(platform::Color::whiteColor());
    const double W = QXMakeView::screenWidth();

    headImg_ = QXMakeView::image(Rect(20, 10, 40, 40), "qx_head");
    // The radius is half the 40-point side, so the clipped square shows as a circle; a new size
    // needs a new radius.
    headImg_->layer().cornerRadius = 20;
    headImg_->layer().borderWidth = 1;
    headImg_->layer().borderColor = QXData::readStr("24c3be");
    headImg_->setClipsToBounds(true);
    contentView()->addSubview(headImg_);

    nameLab_ = QXMakeView::label(Rect(70, 10, 200, 15), 14, QXData::readStr("24c3be"));
    contentView()->addSubview(nameLab_);
    ma1Img_ = QXMakeView::image(Rect(130, 12.8, 13.2, 10.4), "coach_icon");
    contentView()->addSubview(ma1Img_);
    timeLab_ = QXMakeView::label(Rect(70, 30, 200, 20), 10, QXData::readBStr("888888"));
    contentView()->addSubview(timeLab_);

    contLab_ = QXMakeView::label(Rect(20, 60, W - 40, 0), 14, QXData::readStr("555555"));
    contLab_->setNumberOfLines(0);
    contentView()->addSubview(contLab_);

    xianView_ = std::make_shared<platform::View>(Rect(0, 69.5, W, 0.5));
    xianView_->setBackgroundColor(QXData::readStr("CCCCCC"));
    contentView()->addSubview(xianView_);
}

void QXCommCell::setDic(const platform::Json& comment)
{
    using platform::valueForKey;
    platform::ImageCache::setImageWithURL(*headImg_, platform::stringValue(valueForKey(comment, "headUrl")),
                                          platform::Image::named("qx_head"));
    nameLab_->setText(platform::stringValue(valueForKey(comment, "userName")));
    // Set in both directions on purpose: a reused cell would otherwise keep the badge state of the
    // previous author.
    ma1Img_->setHidden(platform::intValue(valueForKey(comment, "userType")) != 1);
    timeLab_->setText(QXShowCell::time(platform::format("%@", valueForKey(comment, "createdTime"))));
    contLab_->setText(platform::stringValue(valueForKey(comment, "content")));
}

void QXCommCell::setXs()
{
    const double W = QXMakeView::screenWidth();
    // A long name is cut at W - 105 to leave room for the badge: at a width of 375 the name takes
    // at most 270, so the badge starts at 345 and ends at 358.2.
    const double nameWidth = std::min(platform::TextMeasure::current().width(nameLab_->text(), platform::Font::systemFont(14)), W - 105);
    nameLab_->setFrame(Rect(70, 10, nameWidth, 15));
    const Rect badge = ma1Img_->frame();
    ma1Img_->setFrame(Rect(70 + nameWidth + 5, badge.y(), badge.width(), badge.height()));
    const double height = contentHeight(contLab_->text());
    contLab_->setFrame(Rect(20, 60, W - 40, height));
    xianView_->setFrame(Rect(0, height + 70 - 0.5, W, 0.5));
}

double QXCommCell::contentHeight(const std::string& content)
{
    // Leaving early keeps the 5 extra points off an empty text, so its row is exactly 70 high.
    if (content.empty())
        return 0;
    return platform::TextMeasure::current().boundingSize(content, platform::Font::systemFont(14), QXMakeView::screenWidth() - 40).height + 5;
}

double QXCommCell::rowHeight(const platform::Json& comment)
{
    // A text measured at 34 gives a label of 39 and a row of 109; setXs then puts the hairline at
    // 108.5, the last half point of the row.
    return contentHeight(platform::stringValue(platform::valueForKey(comment, "content"))) + 70;
}

void QXCommCell::setRowsOf(QXPagedList& list)
{
    list.setRowHeight([](const platform::Json& comment) { return rowHeight(comment); });
    list.setRows(70, [](platform::TableView& tableView, const platform::Json& comment) {
        auto cell = dequeueCell<QXCommCell>(tableView, "NQX1");
        // The cell may have shown another comment before, so both calls run for each row, texts
        // first.
        cell->setDic(comment);
        cell->setXs();
        return cell;
    });
}
