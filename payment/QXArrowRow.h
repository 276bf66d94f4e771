#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The white 44-point row that the wallet and the pay-password menu list: a title, the arrow at
// the right, and a button over the whole row that darkens while pressed and sends the action.
namespace QXArrowRow {

constexpr double kHeight = 44;
// The hairlines between and around the rows.
platform::Color lineColor();

std::shared_ptr<platform::View> make(platform::Rect frame, const std::string& title, int tag, const platform::Control::Action& action);
std::shared_ptr<platform::View> line(platform::Rect frame);

} // namespace QXArrowRow
