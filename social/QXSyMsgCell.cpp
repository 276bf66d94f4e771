/*
 * Builds a chat conversation row once and leaves its texts and head picture to the code that owns
 * the row, through the getters. Only the unread badge has logic of its own: setNum sets its text,
 * width and visibility together.
 */
#include "social/QXSyMsgCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "social/QXMsgRowParts.h"

#include "platform/foundation/Format.h"

using platform::Rect;

QXSyMsgCell::QXSyMsgCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    const double W = QXMakeView::screenWidth();
    QXMsgRowParts::whiteRowWithHairline(*this);
    auto content = contentView();
    headImg_ = QXMsgRowParts::ringedHead(*content);
    nameLab_ = QXMakeView::label(Rect(81, 15, W - 180, 20), 15, QXData::readStr("24C3BE"));
    content->addSubview(nameLab_);
    contLab_ = QXMakeView::label(Rect(81, 35, W - 100, 20), 11, QXData::readStr("888888"));
    content->addSubview(contLab_);
    timeLab_ = QXMakeView::label(Rect(W - 130, 15, 120, 20), 9, QXData::readStr("777777"), platform::TextAlignment::Right);
    content->addSubview(timeLab_);
    // Added last to lie above the digest, which ends at W - 19 while the badge already starts at W
    // - 30.
    numLab_ = QXMakeView::label(Rect(W - 30, 40, 20, 20), 12, platform::Color::whiteColor(), platform::TextAlignment::Center);
    numLab_->setBackgroundColor(platform::Color::redColor());
    // Half the height: the badge is a circle at 20 points wide and a pill when wider.
    numLab_->layer().cornerRadius = 10;
    numLab_->setClipsToBounds(true);
    content->addSubview(numLab_);
}

// Every branch sets the frame anew, since a reused cell may still have a wider badge.
void QXSyMsgCell::setNum(int count)
{
    const double W = QXMakeView::screenWidth();
    if (count > 99) {
        numLab_->setFrame(Rect(W - 50, 40, 40, 20));
        numLab_->setText("99+");
    } else if (count > 9) {
        numLab_->setFrame(Rect(W - 40, 40, 30, 20));
        numLab_->setText(platform::format("%d", count));
    } else {
        numLab_->setFrame(Rect(W - 30, 40, 20, 20));
        numLab_->setText(platform::format("%d", count));
    }
    numLab_->setHidden(count == 0);
}
