#include "chat/contacts/ChineseToPinyin.h"
#include "chat/contacts/ChineseToPinyinTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

TEST(ChineseToPinyinTest, SortKeysSpellEveryCharacterAloneInCapitals)
{
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"张三", "ZHANGSAN"},
        {"xy张", "XYZHANG"},
        {"中国", "ZHONGGUO"},
        {"重庆", "ZHONGQING"},        // one syllable per character, whatever the word
        {"驴", "LU"},                 // lü and nü are written with U
        {"女", "NU"},
        {"二", "ER"},
        {"嘎", "GA"},
        {"长", "CHANG"},              // read in its range's order, not as ZHANG
        {"佛", "FO"},
        {"abc`{|}~", "ABC@[\\]^"},    // everything above 95 is lowered by 32, letters or not
        {"A1 -_", "A1 -_"},
        {"Ａ", ""},                   // a full-width letter, row 3
        {"，。", ""},                 // GB2312 punctuation
        {"丨丿丶", ""},               // bare radical forms have no syllable
        {"丂", "@"},                  // GB18030 0x81 0x40: the lead byte goes, the trail byte stays
        {"\xF0\x9F\x98\x80", "96"},   // U+1F600 is 0x94 0x39 0xFC 0x36: its second and fourth bytes
        {"王😀五", "WANG96WU"},
    };
    for (const auto& c : cases) {
        const auto key = ChineseToPinyin::pinyinFromChineseString(c.name);
        ASSERT_TRUE(key) << c.name;
        EXPECT_EQ(*key, c.key) << c.name;
    }
    EXPECT_FALSE(ChineseToPinyin::pinyinFromChineseString("")) << "no name has no key";
}

TEST(ChineseToPinyinTest, SectionLettersComeFromTheFirstCharacter)
{
    const struct {
        const char* name;
        char letter;
    } cases[] = {
        {"张三", 'Z'}, {"abc", 'A'}, {"Zoe", 'Z'}, {"一", 'Y'}, {"丁", 'D'}, {"国", 'G'}, {"阿", 'A'},
        {"1abc", '#'}, {"Ａ", '#'}, {"\xE9\xBE\xA5", 'Y'},  // U+9FA5, the table's last
        {"\xE9\xBE\xA6", '#'},                              // U+9FA6, past the table
        {"\xF0\x9F\x98\x80", '#'}, {"", '#'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChineseToPinyin::sortSectionTitle(c.name), c.letter) << c.name;
}

TEST(ChineseToPinyinTest, LevelOneIsAbuttingRangesInAlphabeticalOrder)
{
    ASSERT_EQ(pinyin::kLevel1RangeCount, 395u);
    EXPECT_EQ(pinyin::kLevel1Ranges[0].code, 1601);
    for (size_t i = 0; i < pinyin::kLevel1RangeCount; ++i) {
        const std::string syllable = pinyin::kLevel1Ranges[i].syllable;
        EXPECT_TRUE(!syllable.empty() && std::all_of(syllable.begin(), syllable.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << syllable;
        if (i > 0) {
            EXPECT_LT(pinyin::kLevel1Ranges[i - 1].code, pinyin::kLevel1Ranges[i].code);
            EXPECT_LT(std::string(pinyin::kLevel1Ranges[i - 1].syllable), syllable);
        }
    }
    // Every level-1 code has a syllable, every code around the levels none.
    const struct {
        int code;
        const char* syllable;
    } rows[] = {
        {1601, "A"}, {1602, "A"}, {1603, "AI"}, {1615, "AI"}, {1616, "AN"}, {1637, "BA"}, {1677, "BAN"},
        {1690, "BAO"}, {1694, "BAO"}, {1701, "BAO"}, {1712, "BAO"}, {1713, "BEI"},  // a range runs on across a row boundary
        {5566, "ZU"}, {5574, "ZUAN"}, {5581, "ZUN"}, {5589, "ZUO"},
        {1600, ""}, {1594, ""}, {5590, ""}, {5600, ""}, {8795, ""}, {9401, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ChineseToPinyin::syllableForCode(row.code), row.syllable) << row.code;
}

TEST(ChineseToPinyinTest, LevelTwoHasAnEntryForEveryCodeButTheRadicalForms)
{
    ASSERT_EQ(pinyin::kLevel2EntryCount, 2961u);
    for (size_t i = 0; i < pinyin::kLevel2EntryCount; ++i) {
        const int code = pinyin::kLevel2Entries[i].code;
        EXPECT_TRUE(code >= 5601 && code <= 8794 && code % 100 >= 1 && code % 100 <= 94) << code;
        if (i > 0)
            EXPECT_LT(pinyin::kLevel2Entries[i - 1].code, code);
    }
    EXPECT_EQ(ChineseToPinyin::syllableForCode(5613), "") << "丨, a bare radical form";
    EXPECT_EQ(*ChineseToPinyin::pinyinFromChineseString("亟"), "JI");

    ASSERT_EQ(pinyin::kFirstLetterCount, 0x9FA5u - 0x4E00u + 1);
    const std::string letters(pinyin::kFirstLetters, pinyin::kFirstLetterCount);
    EXPECT_EQ(letters.find_first_not_of("abcdefghjklmnopqrstwxyz#"), std::string::npos);
    EXPECT_EQ(std::count(letters.begin(), letters.end(), '#'), 10) << "the code points without a reading";
}

} // namespace
