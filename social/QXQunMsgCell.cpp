/*
 * Builds a group conversation row's views once in the constructor and exposes them through
 * getters, so the code that owns a row fills in its texts and picture.
 */
#include "social/QXQunMsgCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "social/QXMsgRowParts.h"

using platform::Rect;

QXQunMsgCell::QXQunMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    QXMsgRowParts::whiteRowWithHairline(*this);
    auto content = contentView();
    headImg_ = QXMsgRowParts::ringedHead(*content);
    nameLab_ = QXMakeView::textLabel(Rect(81, 15, W - 180, 20), 15, QXData::readStr("24C3BE"), "教练群");
    content->addSubview(nameLab_);
    // Starts at 81 and is W - 100 wide, so the digest ends 19 points from the right edge.
    contLab_ = QXMakeView::label(Rect(81, 35, W - 100, 20), 11, QXData::readStr("888888"));
    content->addSubview(contLab_);
    timeLab_ = QXMakeView::label(Rect(W - 135, 15, 120, 20), 9, QXData::readStr("777777"), platform::TextAlignment::Right);
    content->addSubview(timeLab_);
    isNew_ = QXMsgRowParts::newDot();
    content->addSubview(isNew_);
}
