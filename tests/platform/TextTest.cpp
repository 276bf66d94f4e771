/*
 * Checks the text helpers, which take UTF-8 strings but count and cut them in UTF-16 units:
 * length, substring, search, conversion, splitting, replacing, trimming, letter case, numeric
 * order and GB18030 bytes. Most tests run a table of inputs and expected results through one
 * function. The edge rows fix the rules callers rely on, such as broken bytes, empty parts and
 * cuts inside a surrogate pair.
 */
#include "platform/foundation/Text.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

const std::string kEmoji = "\xF0\x9F\x98\x80"; // U+1F600, two UTF-16 units

TEST(TextTest, LengthCountsUtf16Units)
{
    const struct {
        std::string text;
        size_t length;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 2},
        {kEmoji, 2},
        {"a" + kEmoji + "b", 4},
        {"\xFF", 1},           // a stray byte reads as one replacement character
        {"\xE4\xB8", 2},       // a cut-off sequence: one per byte
        {"\xC0\xAF", 2},       // overlong "/" is not accepted
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.length) << c.text;
}

TEST(TextTest, SubstringClampsAndNeverSplitsASurrogatePair)
{
    // The units are a at 0, the emoji at 1 and 2, b at 3 and 中 at 4, five in all. Ranges past that
    // are cut short, and the largest size_t works as "to the end".
    const std::string text = "a" + kEmoji + "b中";
    const struct {
        size_t location;
        size_t length;
        std::string expected;
    } cases[] = {
        {0, 1, "a"},
        {0, 2, "a"},             // would end inside the emoji
        {0, 3, "a" + kEmoji},
        {1, 2, kEmoji},
        {2, 2, "b"},             // would start inside the emoji: its half is dropped
        {2, 3, "b中"},
        {2, 1, ""},              // only the emoji's second half
        {3, 100, "b中"},
        {5, 1, ""},
        {99, 3, ""},
        {0, static_cast<size_t>(-1), text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf16Substring(text, c.location, c.length), c.expected) << c.location << "," << c.length;
}

TEST(TextTest, PrefixTruncatesTitlesByUnits)
{
    EXPECT_EQ(utf16Prefix("武术培训班第一期课程招生了", 10), "武术培训班第一期课程");
    EXPECT_EQ(utf16Prefix("短", 10), "短");
    // Nine digits and the emoji make 11 units. A cut at 10 would split the pair, so the result
    // stops at 9.
    EXPECT_EQ(utf16Prefix("123456789" + kEmoji, 10), "123456789");
}

TEST(TextTest, CharacterAtAndIndexOfCountUnits)
{
    // The emoji fills units 0 and 1, so a is at 2 and the first 到 at 3. Index 6 is just past the
    // end and reads as 0.
    const std::string text = kEmoji + "a到b到";
    EXPECT_EQ(utf16CharacterAt(text, 0), u'\xD83D');
    EXPECT_EQ(utf16CharacterAt(text, 2), u'a');
    EXPECT_EQ(utf16CharacterAt(text, 3), u'到');
    EXPECT_EQ(utf16CharacterAt(text, 6), 0);
    EXPECT_EQ(utf16IndexOf(text, "到"), 3u);
    EXPECT_EQ(utf16IndexOf(text, "c"), kNotFound);
    EXPECT_EQ(utf16IndexOf(text, ""), kNotFound);
}

TEST(TextTest, ConversionsRoundTripAndRepairBrokenInput)
{
    const std::string text = "Kung fu 功夫 " + kEmoji;
    EXPECT_EQ(fromUtf16(toUtf16(text)), text);
    // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its low ten bits 0x200
    // give 0xDE00.
    EXPECT_EQ(toUtf16("a" + kEmoji), (std::u16string{u'a', 0xD83D, 0xDE00}));
    EXPECT_EQ(fromUtf16(std::u16string{u'x', 0xD83D}), "x\xEF\xBF\xBD");
    EXPECT_EQ(fromUtf16(std::u16string{0xDE00, u'y'}), "\xEF\xBF\xBDy");
    // The literal is broken after \xFF because a hex escape would otherwise take the b as another
    // digit.
    EXPECT_EQ(fromUtf16(toUtf16("a\xFF" "b")), "a\xEF\xBF\xBD" "b");
}

TEST(TextTest, SplitFollowsThePlatform)
{
    // There is one more piece than separators, and empty pieces stay, so a trailing separator ends
    // the list with "". An empty separator splits nothing.
    const struct {
        std::string text;
        std::string separator;
        std::vector<std::string> pieces;
    } cases[] = {
        {"a到b", "到", {"a", "b"}},
        {"09:00至10:00", "至", {"09:00", "10:00"}},
        {"周一、周三、", "、", {"周一", "周三", ""}},
        {"到b", "到", {"", "b"}},
        {"abc", "到", {"abc"}},
        {"", "到", {""}},
        {"a/b", "", {"a/b"}},
        {"a--b----c", "--", {"a", "b", "", "c"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split(c.text, c.separator), c.pieces) << c.text;
}

TEST(TextTest, ReplaceAllReplacesEveryOccurrenceWithoutRescanning)
{
    EXPECT_EQ(replaceAll("180cm", "cm", ""), "180");
    EXPECT_EQ(replaceAll("+86 +1", "+", "%2B"), "%2B86 %2B1");
    // Each a is replaced once, giving six; looking again at the replaced text would never end.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("a\nb\n", "\n", ""), "ab");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(TextTest, TrimRemovesUnicodeSpaceAndLineBreaksAtTheEndsOnly)
{
    const struct {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {"  hi  ", "hi"},
        {"\r\n\t留言 内容\n", "留言 内容"},
        {"\xE3\x80\x80全角\xE3\x80\x80", "全角"},  // ideographic space
        {"\xC2\xA0nbsp\xC2\xA0", "nbsp"},
        {" \n ", ""},
        {"", ""},
        {"x", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.trimmed) << c.text;
}

TEST(TextTest, AffixesAndContainmentNeverFindAnEmptyPart)
{
    EXPECT_TRUE(hasPrefix("http://x", "http://"));
    EXPECT_FALSE(hasPrefix("ht", "http"));
    EXPECT_TRUE(hasSuffix("a.mp4", ".mp4"));
    EXPECT_FALSE(hasSuffix("a.mp4", ".amr"));
    EXPECT_TRUE(contains("登录成功", "成功"));
    // An empty part never matches here, unlike starts_with or find in the standard library, which
    // accept it.
    EXPECT_FALSE(hasPrefix("abc", ""));
    EXPECT_FALSE(hasSuffix("abc", ""));
    EXPECT_FALSE(contains("abc", ""));
}

TEST(TextTest, CaseMappingTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(lowercase("ABC-Zz 中文"), "abc-zz 中文");
    EXPECT_EQ(uppercase("abc-Zz 中文"), "ABC-ZZ 中文");
}

TEST(TextTest, NumericOrderComparesRunsOfDigitsByValue)
{
    // Digit runs compare as numbers, so a2 comes before a10 although '1' sorts below '2'. "01" and
    // "1" have the same value but still must not tie. Elsewhere a shorter string precedes its
    // extension, and capitals precede small letters.
    const struct {
        const char* lower;
        const char* higher;
    } cases[] = {
        {"a2", "a10"},     {"key9", "key10"}, {"appid", "noncestr"}, {"partnerid", "prepayid"},
        {"x1y2", "x1y10"}, {"01", "1"},       {"a", "a1"},           {"9", "a"},
        {"B", "a"},        {"10", "10a"},     {"099", "100"},        {"", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_LT(platform::compareNumeric(c.lower, c.higher), 0) << c.lower << " < " << c.higher;
        // The swapped comparison must give the opposite sign, which sorting depends on.
        EXPECT_GT(platform::compareNumeric(c.higher, c.lower), 0) << c.higher << " > " << c.lower;
    }
    EXPECT_EQ(platform::compareNumeric("sign10", "sign10"), 0);
}

TEST(TextTest, UnicodeLowerCasingMapsEveryCasedLetter)
{
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"MANGO Kiwi", "mango kiwi"},
        {"ÀÉÎ ÑØ", "àéî ñø"},
        {"ＡＢＣ", "ａｂｃ"},      // full-width letters are letters too
        {"ΣΑΣ Жук", "σας жук"},  // a final sigma where the word ends
        {"张三 123 😀", "张三 123 😀"},
        {"İ", "i̇"},              // longer than its upper-case form
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lowercaseString(c.text), c.lowered) << c.text;
}

TEST(TextTest, Gb18030KeepsAsciiAndGivesGb2312CharactersTheirTwoBytes)
{
    // GB2312 bytes are row and cell, each plus 0xA0: row 53 and cell 37 give 0xD5 and 0xC5.
    const struct {
        const char* text;
        std::string bytes;
    } cases[] = {
        {"abc", "abc"},
        {"张", "\xD5\xC5"},               // row 53, cell 37
        {"啊", "\xB0\xA1"},               // the first level-1 character
        {"Ａ", "\xA3\xC1"},               // row 3
        {"€", "\xA2\xE3"},                // GB18030's own two bytes, outside GB2312
        {"😀", "\x94\x39\xFC\x36"},       // four bytes
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gb18030Bytes(c.text), c.bytes) << c.text;
}

} // namespace
