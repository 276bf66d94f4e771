/*
 * Builds the shared pieces of a message row from fixed frames. whiteRowWithHairline and ringedHead
 * add their views themselves, while newDot only returns its view, for the caller to add.
 */
#include "social/QXMsgRowParts.h"

#include "common/QXData.h"
#include "common/QXMakeView.h"

namespace QXMsgRowParts {

using platform::Rect;

void whiteRowWithHairline(platform::TableViewCell& cell)
{
    cell.setBackgroundColor(platform::Color::whiteColor());
    // 69.5 + 0.5 = 70, so the line ends exactly at the foot of a 70-point row.
    auto line = std::make_shared<platform::View>(Rect(0, 69.5, QXMakeView::screenWidth(), 0.5));
    line->setBackgroundColor(QXData::readStr("CCCCCC"));
    cell.contentView()->addSubview(line);
}

std::shared_ptr<platform::ImageView> ringedHead(platform::View& content)
{
    auto ring = std::make_shared<platform::View>(Rect(15, 9, 52, 52));
    ring->setBackgroundColor(QXData::readStr("24C3BE"));
    ring->layer().cornerRadius = 26;
    content.addSubview(ring);
    // Inset by (52 - 50) / 2 = 1 point and added after the ring, so it lies on top and leaves a
    // 1-point band of colour around it.
    auto head = QXMakeView::image(Rect(16, 10, 50, 50), "qx_bj");
    head->layer().cornerRadius = 25;
    head->layer().borderWidth = 2;
    head->layer().borderColor = platform::Color::whiteColor();
    head->setClipsToBounds(true);
    content.addSubview(head);
    return head;
}

std::shared_ptr<platform::ImageView> newDot()
{
    auto dot = std::make_shared<platform::ImageView>(Rect(58, 12, 8, 8));
    dot->setImage(QXData::colorImage(platform::Color::redColor()));
    // Half of the 8-point side, which makes the square a circle once clipped.
    dot->layer().cornerRadius = 4;
    dot->setClipsToBounds(true);
    return dot;
}

} // namespace QXMsgRowParts
