/*
 * Lays out the labels and bottom line of a bill row once, in the constructor; texts are filled in
 * later through the getters, so a reused cell keeps its frames.
 */
#include "payment/QXBillsCell.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"
#include "payment/QXArrowRow.h"
#include "platform/ui/Screen.h"

QXBillsCell::QXBillsCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier)
{
    using QXMakeView::label;
    const double W = platform::Screen::main().bounds().width();
    setBackgroundColor(platform::Color::whiteColor());
    const platform::Color grey = QXData::readStr("777777");

    nameLabel_ = label(platform::Rect(15, 15, 200, 20), 14, QXData::readStr("333333"));
    // Ends at W - 162 + 150 = W - 12, the same right edge as the balance below it.
    numLabel_ = label(platform::Rect(W - 162, 10, 150, 25), 16, QXData::readStr("3B3B3B"), platform::TextAlignment::Right);
    timeLabel_ = label(platform::Rect(15, 40, 140, 20), 12, grey);
    yeLabel_ = label(platform::Rect(W - 212, 40, 200, 20), 12, grey, platform::TextAlignment::Right);
    for (const auto& text : {nameLabel_, numLabel_, timeLabel_, yeLabel_})
        contentView()->addSubview(text);
    // 69.5 + 0.5 ends the line at 70, the row's height.
    contentView()->addSubview(QXArrowRow::line(platform::Rect(10, 69.5, W - 10, 0.5)));
}
