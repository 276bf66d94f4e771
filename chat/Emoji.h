#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Emoji strings from code points, and the one list the emoji panel and the emoticon codes share.
class Emoji {
public:
    // The four UTF-8 bytes of a code point from U+10000 to U+3FFFF; bits above 17 are dropped.
    static std::string emojiWithCode(uint32_t code);
    // The panel's 35 emoji, in page order.
    static std::vector<std::string> allEmoji();
};
