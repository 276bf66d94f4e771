#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

#include <memory>

// What the messages tab's rows share: a white 70-point row with a CCCCCC hairline at its foot,
// the ringed head picture of the conversation rows, the red new dot.
namespace QXMsgRowParts {

void whiteRowWithHairline(platform::TableViewCell& cell);
// The 52-point 24C3BE ring at (15, 9) and the head inside it, 50 points, "qx_bj" until filled; the head.
std::shared_ptr<platform::ImageView> ringedHead(platform::View& content);
// The 8-point red dot at (58, 12).
std::shared_ptr<platform::ImageView> newDot();

} // namespace QXMsgRowParts
