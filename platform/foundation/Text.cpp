/*
 * Converts text between UTF-8 bytes and UTF-16 units, and measures, cuts, searches and compares
 * it. Whatever counts units goes through decodeUtf8, so malformed input is counted the same way by
 * the length, offset and substring functions. Splitting, replacing and the ASCII case helpers work
 * on the raw bytes and decode nothing. The ICU functions take UTF-16, so lowercaseString and
 * gb18030Bytes convert first. The only state is a per-thread count of bytes read, which the UTF-16
 * helpers add to.
 */
#include "platform/foundation/Text.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <memory>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// What the UTF-16 helpers have read on this thread (utf16BytesRead).
thread_local size_t bytesRead = 0;

// Decodes one code point at text[i], advancing i. Malformed, overlong or surrogate sequences
// consume one byte and give U+FFFD.
char32_t decodeUtf8(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the number of continuation bytes, and minimum is the smallest
    // code point that needs that many. A stray continuation byte (0x80 to 0xBF) matches no pattern
    // and falls to the last branch.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // i + extra is the index of the sequence's last byte, so a sequence the text cuts short is
    // refused before anything past the end is read.
    if (i + extra >= text.size()) {
        ++i;
        return kReplacement;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded on
            // its own: E4 41 gives U+FFFD and then "A".
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // C0 80 decodes to 0, below the two-byte minimum of 0x80, and ED A0 80 to the surrogate
    // 0xD800; both are refused.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Expects a valid code point, as it checks nothing; fromUtf16 replaces lone surrogates before
// calling. U+5230 takes the three-byte branch and gives E5 88 B0.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// U+FFFD is not in the set, so trimming stops at a malformed byte and keeps it.
bool isWhitespaceOrNewline(char32_t cp)
{
    switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return cp >= 0x2000 && cp <= 0x200A;
    }
}

} // namespace

std::u16string toUtf16(std::string_view text)
{
    bytesRead += text.size();
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes (four bytes give two
    // units, a bad byte one).
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = decodeUtf8(text, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits, 0x3D, give D83D and its low ten
            // bits, 0x200, give DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // The reverse of toUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i skips the low half, which would otherwise be read as a lone
            // surrogate.
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00));
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

// Nothing here sets the count back to zero, so a caller measures one piece of work by the
// difference between two readings.
size_t utf16BytesRead() { return bytesRead; }

size_t utf16Length(std::string_view text)
{
    bytesRead += text.size();
    size_t length = 0;
    for (size_t i = 0; i < text.size();)
        length += decodeUtf8(text, i) >= 0x10000 ? 2 : 1;
    return length;
}

size_t utf16ByteOffset(std::string_view text, size_t units)
{
    size_t i = 0;
    while (i < text.size() && units > 0) {
        // Decoding moves next, not i, so a code point too wide for the units left stays outside
        // the result. In "a😀b" with 2 units, "a" uses one, the emoji needs two, and the offset
        // returned is 1.
        size_t next = i;
        const size_t width = decodeUtf8(text, next) >= 0x10000 ? 2 : 1;
        if (width > units)
            break;
        units -= width;
        i = next;
    }
    bytesRead += i;
    return i;
}

std::string utf16Substring(std::string_view text, size_t location, size_t length)
{
    const std::u16string units = toUtf16(text);
    if (location >= units.size())
        return {};
    // Comparing with the room left, instead of adding first, keeps a huge length from overflowing;
    // location is below the size here, so the subtraction cannot wrap.
    size_t end = length > units.size() - location ? units.size() : location + length;
    // In "a😀b" (4 units), location 2 falls on the emoji's low half and moves to 3, while a range
    // ending at 2 is pulled back to 1. Both moves can make location meet or pass end, hence the
    // check that follows.
    if (isLowSurrogate(units[location]) && location > 0 && isHighSurrogate(units[location - 1]))
        ++location;
    if (end < units.size() && end > location && isHighSurrogate(units[end - 1]) && isLowSurrogate(units[end]))
        --end;
    if (location >= end)
        return {};
    return fromUtf16(std::u16string_view(units).substr(location, end - location));
}

std::string utf16Prefix(std::string_view text, size_t length) { return utf16Substring(text, 0, length); }

// Converts the whole text on every call, so a loop over indexes is better served by a single
// toUtf16.
char16_t utf16CharacterAt(std::string_view text, size_t index)
{
    const std::u16string units = toUtf16(text);
    return index < units.size() ? units[index] : 0;
}

size_t utf16IndexOf(std::string_view text, std::string_view needle)
{
    if (needle.empty())
        return kNotFound;
    const size_t byteIndex = text.find(needle);
    if (byteIndex == std::string_view::npos)
        return kNotFound;
    // The search runs on bytes; only the part before the match is decoded, to turn its byte
    // position into units.
    return utf16Length(text.substr(0, byteIndex));
}

std::vector<std::string> split(std::string_view text, std::string_view separator)
{
    // An empty separator would be found at start each time without moving it, and the loop would
    // never end.
    if (separator.empty())
        return {std::string(text)};
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    if (from.empty())
        return std::string(text);
    std::string out;
    size_t start = 0;
    // The search goes on after the matched bytes in the source, so inserted text is never searched
    // again: replacing "a" with "aa" in "aa" gives "aaaa" and stops.
    for (size_t found; (found = text.find(from, start)) != std::string_view::npos; start = found + from.size()) {
        out.append(text.substr(start, found - start));
        out.append(to);
    }
    out.append(text.substr(start));
    return out;
}

std::string trimWhitespaceAndNewlines(std::string_view text)
{
    size_t begin = 0;
    while (begin < text.size()) {
        size_t next = begin;
        if (!isWhitespaceOrNewline(decodeUtf8(text, next)))
            break;
        begin = next;
    }
    // Walk forward remembering where the last non-space code point ends; UTF-8 is not
    // safely decodable backwards when it is malformed.
    size_t end = begin;
    // For " a b " begin is 1 and end moves to 2 after "a" and to 4 after "b", keeping "a b". In a
    // text of white space alone end stays at begin and the result is empty.
    for (size_t i = begin; i < text.size();) {
        const char32_t cp = decodeUtf8(text, i);
        if (!isWhitespaceOrNewline(cp))
            end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

// The standard library finds an empty string everywhere, so the emptiness tests here and in the
// next two functions are what make the answer false.
bool hasPrefix(std::string_view text, std::string_view prefix) { return !prefix.empty() && text.starts_with(prefix); }
bool hasSuffix(std::string_view text, std::string_view suffix) { return !suffix.empty() && text.ends_with(suffix); }
bool contains(std::string_view text, std::string_view part) { return !part.empty() && text.find(part) != std::string_view::npos; }

// Bytes of multi-byte characters lie outside the ASCII letters' range, so they pass through whole.
std::string lowercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string uppercase(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

int compareNumeric(std::string_view a, std::string_view b)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Two runs of digits: without their leading zeros, the longer is the larger.
            size_t runA = i;
            size_t runB = j;
            while (runA < a.size() && a[runA] == '0')
                ++runA;
            while (runB < b.size() && b[runB] == '0')
                ++runB;
            size_t endA = runA;
            size_t endB = runB;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Digits are compared as text and never turned into a number, so a run of any length
            // works. "a2" against "a10" has runs of 1 and 2 digits and gives -1; runs of zeros
            // alone are both empty here and count as equal.
            if (endA - runA != endB - runB)
                return endA - runA < endB - runB ? -1 : 1;
            if (const int order = a.substr(runA, endA - runA).compare(b.substr(runB, endB - runB)); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    // Reached when all parts matched by value: "01" and "1" differ only here, where the byte "0"
    // sorts first and gives -1.
    const int bytes = a.compare(b);
    return bytes < 0 ? -1 : bytes > 0 ? 1 : 0;
}

std::string lowercaseString(std::string_view text)
{
    const std::u16string units = toUtf16(text);
    if (units.empty())
        return {};
    // Lower-casing may lengthen the text (İ gives two units); ask again with the length it needs.
    std::u16string lowered(units.size(), u'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = u_strToLower(reinterpret_cast<UChar*>(lowered.data()), int32_t(lowered.size()),
                                            reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), "", &status);
        // On overflow ICU returns the length it needs, so the second attempt fits. A result that
        // fills the buffer exactly raises only a warning, which U_FAILURE does not count.
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lowered.assign(size_t(length), u'\0');
            continue;
        }
        if (U_FAILURE(status))
            return std::string(text);
        lowered.resize(size_t(length));
        return fromUtf16(lowered);
    }
    return std::string(text);
}

std::string gb18030Bytes(std::string_view text)
{
    const std::u16string units = toUtf16(text);
    if (units.empty())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open("GB18030", &status), ucnv_close);
    if (U_FAILURE(status) || !converter)
        return {};
    // Nothing is put in for what cannot be encoded: the text as a whole then fails.
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    // Four bytes per unit is the most GB18030 needs; a surrogate pair takes four for its two
    // units.
    std::string bytes(units.size() * 4, '\0');
    const int32_t length = ucnv_fromUChars(converter.get(), bytes.data(), int32_t(bytes.size()),
                                           reinterpret_cast<const UChar*>(units.data()), int32_t(units.size()), &status);
    // ICU calls do nothing when handed a failed status, so this one check also covers setting the
    // callback.
    if (U_FAILURE(status))
        return {};
    bytes.resize(size_t(length));
    return bytes;
}

} // namespace platform
