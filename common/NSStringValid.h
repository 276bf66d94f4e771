#pragma once

#include <string_view>

// Whether the whole text is Chinese characters (U+4E00 to U+9FA5), one or more of them.
bool isChinese(std::string_view text);
