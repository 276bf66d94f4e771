#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

#include <string>
#include <string_view>

// Small formatters shared by the views' describe(): the text dump shows one line per view, so
// texts are quoted with their line breaks and other control characters escaped (a NUL as \x00),
// and numbers are written without a trailing ".0".
namespace platform::describe {

std::string quoted(std::string_view text);
std::string number(double value);
// "font=15" or "font=15 bold" or "font=HelveticaNeue-Thin 12".
std::string font(const Font& font);

} // namespace platform::describe
