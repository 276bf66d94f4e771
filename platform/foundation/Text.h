#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text helpers with the platform's string semantics. Texts are UTF-8; lengths, locations and
// ranges count UTF-16 code units, because that is what the app counts (an emoji is 2).
// Bytes that are not valid UTF-8 read as U+FFFD, one per bad byte.

constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t utf16Length(std::string_view text);
// Where the first `units` UTF-16 units of the text end, in bytes, reading no further: a count
// that would cut a surrogate pair in half ends before it, and one past the end at the end.
size_t utf16ByteOffset(std::string_view text, size_t units);
// The bytes of UTF-8 the helpers above have read on the calling thread: tests count with it the
// work an edit does, which must not grow with the text around it.
size_t utf16BytesRead();
// The units [location, location + length), clamped to the text. A surrogate pair cut in half
// at either end is dropped, so the result is always valid UTF-8.
std::string utf16Substring(std::string_view text, size_t location, size_t length);
std::string utf16Prefix(std::string_view text, size_t length);
// The unit at an index, or 0 past the end.
char16_t utf16CharacterAt(std::string_view text, size_t index);
// UTF-16 location of the first occurrence of needle, or kNotFound (also for an empty needle).
size_t utf16IndexOf(std::string_view text, std::string_view needle);

std::u16string toUtf16(std::string_view text);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view text);

// "a到b" split at "到" gives {"a", "b"}; without a separator in the text, {text}; "" gives {""};
// separators at the ends give empty pieces there.
std::vector<std::string> split(std::string_view text, std::string_view separator);
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);
// Strips Unicode white space and line breaks at both ends (ideographic space U+3000 included).
std::string trimWhitespaceAndNewlines(std::string_view text);

// As on the platform, an empty prefix, suffix or part is never found.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
// The platform's comparison with numeric ordering: runs of ASCII digits compare by their value
// ("a2" before "a10"), all else byte by byte; texts equal that way ("01", "1") then compare by
// their bytes, so only equal texts give 0. Negative, 0 or positive.
int compareNumeric(std::string_view a, std::string_view b);
// ASCII letters only; every other byte stays as it is.
std::string lowercase(std::string_view text);
std::string uppercase(std::string_view text);
// The whole text through Unicode's lower-case mapping, as the platform's lowercaseString does
// (no locale's rules): "ÀÉ" gives "àé", "ＡＢ" gives "ａｂ".
std::string lowercaseString(std::string_view text);
// The text's bytes in GB18030 (GB 18030-2000): ASCII as it is, GB2312 characters as two bytes of
// 0xA1 or more, the rest as two or four bytes. Empty when the text cannot be encoded.
std::string gb18030Bytes(std::string_view text);

// A name the chat relay and its clients hand each other (a message's id, which names the message's
// files on a client's disk): 1 to 64 of A-Z a-z 0-9 _ . -, never starting with a dot, so never a
// path, "..", or a hidden file. The relay refuses a message whose id breaks it and a client drops
// one, so a sender never hears "delivered" of a message its peer cannot keep.
constexpr size_t kMostRelayNameBytes = 64;
inline bool isSafeRelayName(std::string_view name)
{
    if (name.empty() || name.size() > kMostRelayNameBytes || name.front() == '.')
        return false;
    for (const char c : name) {
        const bool plain =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!plain)
            return false;
    }
    return true;
}

} // namespace platform
