/*
 * Cuts UTF-8 text into the characters a user sees. decode reads one code point, nextLength extends
 * it over whatever joins it, and split repeats that until the text is used up; lastLength and
 * prefix work on split's pieces. No state is kept between calls, and the pieces are views, so the
 * caller's text must outlive them.
 */
#include "platform/ui/ComposedCharacters.h"

#include "platform/foundation/Text.h"

namespace platform::composed {

namespace {

// Parts that draw on top of (or join) the character before them.
bool extendsPrevious(char32_t c)
{
    return (c >= 0x0300 && c <= 0x036F)      // combining diacritics
        || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF)
        || (c >= 0x20D0 && c <= 0x20FF)      // combining marks for symbols, keycap
        || (c >= 0xFE00 && c <= 0xFE0F)      // variation selectors (emoji / text style)
        || (c >= 0xFE20 && c <= 0xFE2F)
        || c == 0x200D                       // zero-width joiner
        || (c >= 0x1F3FB && c <= 0x1F3FF)    // skin tones
        || (c >= 0xE0020 && c <= 0xE007F)    // tag characters of subdivision flags
        || (c >= 0xE0100 && c <= 0xE01EF);
}

bool isRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

} // namespace

// The offset must lie inside the text, since the lead byte is read before any length check.
char32_t decode(std::string_view text, size_t offset, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(offset);
    // Stays 1 on every failure below and becomes the full count only once the whole sequence has
    // passed.
    length = 1;
    if (b0 < 0x80)
        return b0;
    size_t count = 0;
    char32_t c = 0;
    if ((b0 & 0xE0) == 0xC0) {
        count = 2;
        c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        count = 3;
        c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        count = 4;
        c = b0 & 0x07;
    } else {
        return 0xFFFD;
    }
    if (offset + count > text.size())
        return 0xFFFD;
    for (size_t i = 1; i < count; ++i) {
        const unsigned char b = byte(offset + i);
        if ((b & 0xC0) != 0x80)
            return 0xFFFD;
        c = (c << 6) | (b & 0x3F);
    }
    // Indexed by byte count, this refuses overlong forms: C0 80 decodes to 0, which is below the
    // 0x80 that two bytes must reach.
    static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[count] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0xFFFD;
    length = count;
    return c;
}

size_t nextLength(std::string_view text, size_t offset)
{
    size_t i = offset;
    size_t length = 0;
    const char32_t base = decode(text, i, length);
    i += length;
    if (base == '\r' && i < text.size() && text[i] == '\n')
        return i + 1 - offset;
    bool afterJoiner = false;
    // A flag takes one more indicator and then closes, so four in a row make two flags.
    bool flagOpen = isRegionalIndicator(base);
    while (i < text.size()) {
        size_t partLength = 0;
        const char32_t next = decode(text, i, partLength);
        if (extendsPrevious(next)) {
            // The joiner lets one following non-ASCII code point in; a plain letter after it
            // starts a new character.
            afterJoiner = next == 0x200D;
        } else if (afterJoiner && next > 0x7F) {
            afterJoiner = false;
        } else if (flagOpen && isRegionalIndicator(next)) {
            flagOpen = false;
        } else {
            break;
        }
        i += partLength;
    }
    return i - offset;
}

std::vector<std::string_view> split(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (size_t i = 0; i < text.size();) {
        const size_t length = nextLength(text, i);
        parts.push_back(text.substr(i, length));
        i += length;
    }
    return parts;
}

size_t lastLength(std::string_view text)
{
    if (text.empty())
        return 0;
    // Only the tail matters, but a flag pair or joined sequence can reach back a way: look at
    // a window that is large enough for any sequence the keyboard produces.
    const size_t window = 64;
    size_t from = text.size() > window ? text.size() - window : 0;
    // Backs up over continuation bytes so that the window starts on a lead byte, not in the middle
    // of a code point.
    while (from > 0 && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80)
        --from;
    const auto parts = split(text.substr(from));
    return parts.back().size();
}

std::string prefix(std::string_view text, size_t units)
{
    std::string head;
    size_t taken = 0;
    for (std::string_view character : split(text)) {
        // With 4 units, "a" and two emoji of 2 units each run to 1, 3, then 5, so the second emoji
        // is left out.
        taken += utf16Length(character);
        if (taken > units)
            break;
        head += character;
    }
    return head;
}

} // namespace platform::composed
