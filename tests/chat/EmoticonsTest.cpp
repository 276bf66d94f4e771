/*
 * Checks the conversion between bracketed codes and emoji in both directions, and that text
 * without a match passes through unchanged. The tests use the helper's static functions and its
 * table, so they need no fixture.
 */
#include "chat/ConvertToCommonEmoticonsHelper.h"

#include <gtest/gtest.h>

using Helper = ConvertToCommonEmoticonsHelper;

// Each pair is converted one way and then the other, so a row that matches in one direction alone
// fails. Codes containing quotes, bars and brackets must be read as plain text, not as a pattern.
TEST(EmoticonsTest, CodesAndEmojiConvertBothWays)
{
    struct Case {
        const char* what;
        std::string codes;
        std::string emoji;
    };
    const Case cases[] = {
        {"two codes in a row", "[:D][:D]", "\U0001F603\U0001F603"},
        {"text around a code", "明天[):]见", "明天\U0001F60A见"},
        {"the last row", "[(D)]", "\U0001F44D"},
        {"codes with quotes and bars", "[:'(][8o|][|-)]", "\U0001F62D\U0001F62C\U0001F634"},
        {"plain text", "没有表情", "没有表情"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Helper::convertToSystemEmoticons(c.codes), c.emoji) << c.what;
        EXPECT_EQ(Helper::convertToCommonEmoticons(c.emoji), c.codes) << c.what;
    }
}

// Matching is by the exact code, with case. In the doubly bracketed text the inner code is
// replaced and the outer pair stays.
TEST(EmoticonsTest, OnlyExactCodesAndTableEmojiChange)
{
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"a code inside one more pair of brackets", "[[):]]", "[\U0001F60A]"},
        {"a lower-case d", "[:d]", "[:d]"},
        {"a lower-case h", "[(h)]", "[(h)]"},
        {"an emoji outside the table", "\U0001F600", "\U0001F600"},
        {"a broken code", "[:D", "[:D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Helper::convertToSystemEmoticons(c.text), c.shown) << c.what;
    EXPECT_EQ(Helper::convertToCommonEmoticons("\U0001F600"), "\U0001F600");
}

TEST(EmoticonsTest, EveryRowRoundTripsAndNoTextGivesEmptyText)
{
    ASSERT_EQ(Helper::table().size(), 35u);
    std::string allCodes;
    for (const auto& [emoji, code] : Helper::table()) {
        EXPECT_EQ(Helper::convertToCommonEmoticons(Helper::convertToSystemEmoticons(code)), code);
        EXPECT_EQ(emoji.size(), 4u) << code << ": one code point outside the basic plane";
        // The letter between the codes separates neighbours, so the joined text tests all 35 rows
        // at once among ordinary characters.
        allCodes += code + "x";
    }
    EXPECT_EQ(Helper::convertToCommonEmoticons(Helper::convertToSystemEmoticons(allCodes)), allCodes);
    // A number and a null are not text and give an empty string, the same as empty text does.
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Json(42)), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Json("")), "");
    EXPECT_EQ(Helper::convertToSystemEmoticons(platform::Json()), "");
    EXPECT_EQ(Helper::convertToCommonEmoticons(""), "");
}
