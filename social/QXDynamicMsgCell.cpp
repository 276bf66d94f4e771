/*
 * Builds a fixed-height news row whose only moving part is the unread dot. The texts are set from
 * outside through the label accessors, and setXs then measures the title to place the dot, so it
 * has to be called again whenever the title changes.
 */
#include "social/QXDynamicMsgCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "social/QXMsgRowParts.h"

#include "platform/ui/TextMeasure.h"

#include <algorithm>

using platform::Rect;

QXDynamicMsgCell::QXDynamicMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    QXMsgRowParts::whiteRowWithHairline(*this);
    auto content = contentView();
    nameLab_ = QXMakeView::label(Rect(10, 10, W - 150, 20), 15, QXData::readStr("24C3BE"));
    content->addSubview(nameLab_);
    contLab_ = QXMakeView::label(Rect(10, 30, W - 20, 35), 12, QXData::readStr("888888"));
    contLab_->setNumberOfLines(0);
    content->addSubview(contLab_);
    timeLab_ = QXMakeView::label(Rect(W - 135, 10, 125, 20), 12, QXData::readStr("777777"), platform::TextAlignment::Right);
    content->addSubview(timeLab_);
    isNew_ = QXMsgRowParts::newDot();
    content->addSubview(isNew_);
}

void QXDynamicMsgCell::setXs()
{
    const double W = QXMakeView::screenWidth();
    // The cap keeps the dot clear of the time label. At a width of 375 the title counts for at
    // most 215, so the dot runs from 230 to 238, and the time label starts at 240.
    const double titleWidth = std::min(platform::TextMeasure::current().width(nameLab_->text(), platform::Font::systemFont(15)), W - 160);
    isNew_->setFrame(Rect(10 + titleWidth + 5, 12, 8, 8));
}
