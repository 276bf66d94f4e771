/*
 * Lays out one lesson row with a number label, a schedule label and a line along the foot. The
 * constructor builds the views once, and setLesson replaces both texts, so a reused row keeps
 * nothing of the lesson it showed before.
 */
#include "course/offline/QXLookCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "common/QXSheetParts.h"
#include "platform/foundation/Format.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kHeight = 40;

} // namespace

QXLookCell::QXLookCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    // Taken from the screen, as the constructor is given no table width to lay out against.
    const double W = platform::Screen::main().bounds().width();
    setFrame(platform::Rect(0, 0, W, kHeight));
    setBackgroundColor(platform::Color::whiteColor());
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    contentView()->setFrame(platform::Rect(0, 0, W, kHeight));

    numLab_ = QXMakeView::label(platform::Rect(12, 0, 100, kHeight), 15, QXData::readStr("555555"));
    contentView()->addSubview(numLab_);
    // Ends 12 points short of the right edge: on a 375-point screen it runs from 113 to 363.
    dayLab_ = QXMakeView::label(platform::Rect(W - 12 - 250, 0, 250, kHeight), 13, QXData::readStr("666666"),
                                platform::TextAlignment::Right);
    // Zero lifts the line limit, so a lesson text with a line break shows whole.
    dayLab_->setNumberOfLines(0);
    contentView()->addSubview(dayLab_);
    QXSheetParts::hairline(*contentView(), kHeight - 0.5);
}

void QXLookCell::setLesson(long number, const std::string& lesson)
{
    numLab_->setText(platform::format("课时%ld", number));
    dayLab_->setText(lesson);
}
