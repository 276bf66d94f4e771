/*
 * Turns a code point into UTF-8 by spreading its low 18 bits over three continuation bytes, as
 * 0x1F60A into F0 9F 98 8A.
 */
#include "chat/Emoji.h"

#include "chat/EmojiEmoticons.h"

std::string Emoji::emojiWithCode(uint32_t code)
{
    const char bytes[] = {
        static_cast<char>(0xF0),
        static_cast<char>(0x80 + ((code >> 12) & 0x3F)),
        static_cast<char>(0x80 + ((code >> 6) & 0x3F)),
        static_cast<char>(0x80 + (code & 0x3F)),
    };
    return std::string(bytes, sizeof bytes);
}

std::vector<std::string> Emoji::allEmoji() { return EmojiEmoticons::allEmoticons(); }
