#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text as the keyboard and the layout see it. A composed character is what a user sees as one
// character: a base with the marks, variation selectors, skin tones and zero-width-joined parts
// drawn with it, or a flag's pair of regional indicators. Deleting backwards removes one; the
// measure gives it the width of its base.
namespace platform::composed {

// The code point starting at byte `offset`; `length` receives its byte count. Malformed bytes
// read as U+FFFD, one byte each, so a damaged text never stalls a loop.
char32_t decode(std::string_view text, size_t offset, size_t& length);

// The composed characters of a UTF-8 text, in order, as views into it.
std::vector<std::string_view> split(std::string_view text);
// Byte length of the composed character starting at `offset` (which starts one), as split cuts
// it: reads only that character and what follows it that could join it.
size_t nextLength(std::string_view text, size_t offset);

// Byte length of the last composed character (0 for empty text).
size_t lastLength(std::string_view text);

// The leading whole composed characters that fit in `units` UTF-16 units: a cut that would fall
// inside a character (an emoji, a flag, a letter with its marks) ends before it.
std::string prefix(std::string_view text, size_t units);

} // namespace platform::composed
