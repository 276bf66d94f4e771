/*
 * Builds Latin sort keys by walking a name's GB18030 bytes: ASCII is folded in place, and a
 * double-byte pair becomes a row-cell code that is looked up as a syllable. The section letter
 * takes another route, from the first UTF-16 unit straight into the table of first letters. The
 * two routes read different tables, so a change to one does not reach the other.
 */
#include "chat/contacts/ChineseToPinyin.h"

#include "chat/contacts/ChineseToPinyinTables.h"
#include "platform/foundation/Text.h"

#include <algorithm>

namespace {

constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;
constexpr int kLevel2First = 5601;
constexpr int kLevel2Last = 8794;
constexpr char16_t kFirstIdeograph = 0x4E00;
constexpr char16_t kLastIdeograph = 0x9FA5;

bool byCode(const pinyin::CodeSyllable& entry, int code) { return entry.code < code; }

} // namespace

std::string ChineseToPinyin::syllableForCode(int code)
{
    if (code >= kLevel1First && code <= kLevel1Last) {
        // The range that starts at or before the code.
        const auto* end = pinyin::kLevel1Ranges + pinyin::kLevel1RangeCount;
        const auto* after = std::upper_bound(pinyin::kLevel1Ranges, end, code,
                                             [](int wanted, const pinyin::CodeSyllable& range) { return wanted < range.code; });
        return after == pinyin::kLevel1Ranges ? std::string() : std::string((after - 1)->syllable);
    }
    if (code >= kLevel2First && code <= kLevel2Last) {
        const auto* end = pinyin::kLevel2Entries + pinyin::kLevel2EntryCount;
        // The search stops at the first entry not below the code, which for a code without a
        // syllable is a later entry or the end, hence the test for equality.
        const auto* found = std::lower_bound(pinyin::kLevel2Entries, end, code, byCode);
        return found != end && found->code == code ? std::string(found->syllable) : std::string();
    }
    return {};
}

std::optional<std::string> ChineseToPinyin::pinyinFromChineseString(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string bytes = platform::gb18030Bytes(text);
    std::string key;
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            // Code 97 (a) becomes 65 (A), and code 123 (an opening brace) becomes 91 (an opening
            // bracket).
            key += static_cast<char>(byte > 95 ? byte - 32 : byte);
            ++i;
            continue;
        }
        // A lead byte at the very end gets 0 as its partner, which fails the pair test below.
        const auto next = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if (byte >= 0xA1 && next >= 0xA1) {
            // The bytes 0xB0 0xA1 are 176 and 161, which give 16 * 100 + 1 = 1601.
            key += syllableForCode((byte - 160) * 100 + (next - 160));
            i += 2;
            continue;
        }
        // Not a GB2312 pair: the byte goes, and the next one is looked at by itself.
        ++i;
    }
    return key;
}

char ChineseToPinyin::sortSectionTitle(std::string_view text)
{
    if (text.empty())
        return '#';
    const char16_t unit = platform::utf16CharacterAt(text, 0);
    char letter = '#';
    if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z'))
        letter = static_cast<char>(unit);
    else if (unit >= kFirstIdeograph && unit <= kLastIdeograph)
        letter = pinyin::kFirstLetters[unit - kFirstIdeograph];
    return letter > 95 ? static_cast<char>(letter - 32) : letter;
}
