/*
 * Checks how Typesetter splits styled text into lines, places their baselines and maps an x back
 * to a character index. Each test builds a setter from text, a default font and a box, then reads
 * its lines or asks it for indexes. Ranges and indexes count UTF-16 units, so the helpers cut the
 * text by unit before comparing. The expected numbers rest on advances of half the font size for a
 * Latin letter and the full size for a Chinese character or emoji.
 */
#include "platform/foundation/Text.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Typesetter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// The single run names no font, so the setter's default font applies to it.
AttributedText plain(const std::string& text, double lineSpacing = 0)
{
    AttributedText styled;
    styled.runs.push_back({text, {}, {}, false});
    styled.lineSpacing = lineSpacing;
    return styled;
}

std::string rangeText(const std::string& text, Range range) { return utf16Substring(text, range.location, range.length); }

// Each line's characters, by its range in the text.
std::vector<std::string> lineTexts(const std::string& text, const Typesetter& setter)
{
    std::vector<std::string> texts;
    for (const auto& line : setter.lines())
        texts.push_back(rangeText(text, line.range));
    return texts;
}

TEST(TypesetterTest, LinesBreakWhereTheLabelWrapsAndTheirRangesCountUtf16Units)
{
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    // At 10 points "hello" takes 25 of the 30 and the whole text 55, so it wraps, and the space at
    // the break is in neither range. "你好😊" fills the 30 exactly and still fits.
    const std::vector<Case> cases = {
        {"hello world", 30, {"hello", "world"}},
        {"hello world", 200, {"hello world"}},
        {"你好😊世界", 30, {"你好😊", "世界"}},        // an emoji is two units of the text
        {"ab\n\ncd", 200, {"ab", "", "cd"}},         // the empty line between the breaks
        {"http://averyveryverylongaddress.com/x", 60, {}},
    };
    const Font font = Font::systemFont(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Typesetter setter(plain(c.text), font, {c.width, 1000});
        std::vector<std::string> expected = c.lines;
        // An empty list marks a case whose breaks come from the measure instead of being spelled
        // out.
        if (expected.empty()) {
            // Whatever the measure makes of it, the label shows the same lines.
            for (const auto& line : TextMeasure::current().lines(c.text, font, c.width))
                expected.push_back(line.text);
            ASSERT_GT(expected.size(), 1u);
        }
        EXPECT_EQ(lineTexts(c.text, setter), expected);
        Label label({0, 0, c.width, 0});
        label.setFont(font);
        label.setNumberOfLines(0);
        label.setText(c.text);
        // A 10-point line is 12 high, so equal heights mean the label wrapped into as many lines
        // as the setter.
        EXPECT_EQ(label.sizeThatFits({c.width, 0}).height, 12.0 * double(setter.lines().size()));
    }
}

TEST(TypesetterTest, OriginsAreBaselinesFromTheTopOfTheBoxGoingDown)
{
    // 14 points: lines 17 high, 13.6 above the baseline and 3.4 below.
    const Typesetter setter(plain("你好世界你好", 2), Font::systemFont(14), {28, 60});
    ASSERT_EQ(setter.lines().size(), 3u);
    // These are 46.4, 27.4 and 8.4: each step down is the line's 17 plus the spacing of 2.
    const double expectedY[] = {60 - 13.6, 60 - 17 - 2 - 13.6, 60 - 2 * 17 - 2 * 2 - 13.6};
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = setter.lines()[i];
        EXPECT_DOUBLE_EQ(line.origin.x, 0) << i;
        EXPECT_NEAR(line.origin.y, expectedY[i], 1e-9) << i;
        EXPECT_NEAR(line.ascent, 13.6, 1e-9);
        EXPECT_NEAR(line.descent, 3.4, 1e-9);
        EXPECT_DOUBLE_EQ(line.width, 28);
    }
}

TEST(TypesetterTest, TheLineLimitKeepsTheFirstLines)
{
    // Two characters fill the width of 20, so without the limit there would be three lines.
    const Typesetter setter(plain("你好世界你好"), Font::systemFont(10), {20, 100}, 2);
    EXPECT_EQ(lineTexts("你好世界你好", setter), (std::vector<std::string>{"你好", "世界"}));
}

TEST(TypesetterTest, TheIndexAtAnXIsTheCharacterWhoseAdvanceHoldsIt)
{
    // 10 points: "a" 5 wide, "中" 10, "😊" 10 and two units.
    const std::string text = "a中😊b\nxy";
    // "a" covers 0 to 5, "中" 5 to 15, the emoji 15 to 25 and "b" 25 to 30; an x on a boundary
    // belongs to the character that starts there.
    const Typesetter setter(plain(text), Font::systemFont(10), {200, 100});
    ASSERT_EQ(setter.lines().size(), 2u);
    struct Case {
        size_t line;
        double x;
        size_t index;
    };
    const Case cases[] = {
        {0, -3, 0},   // before the line: its first character
        {0, 0, 0},    {0, 4.9, 0}, {0, 5, 1}, {0, 14.9, 1},
        {0, 15, 2},   // the emoji starts at unit 2
        {0, 25, 4},   // "b" after the emoji's two units
        {0, 29.9, 4},
        {0, 30, 5},   // at the end of the line: its end, the break
        {0, 80, 5},
        {1, 0, 6},    {1, 5, 7}, {1, 10, 8},
        {2, 0, kNotFound}, // no such line
    };
    for (const auto& c : cases)
        EXPECT_EQ(setter.stringIndexForPosition(c.line, c.x), c.index) << c.line << " at " << c.x;
}

TEST(TypesetterTest, StyledRunsKeepTheirOwnFontsAndTheWholeTextsIndexes)
{
    AttributedText styled;
    styled.runs.push_back({"ab", {}, Font::systemFont(20), false});
    // Without a font "cd" falls back to 10 points, so after the 20 of "ab", "c" covers 20 to 25
    // and "d" 25 to 30.
    styled.runs.push_back({"cd", {}, {}, true});
    const Typesetter setter(styled, Font::systemFont(10), {200, 100});
    ASSERT_EQ(setter.lines().size(), 1u);
    EXPECT_EQ(setter.lines()[0].range, (Range{0, 4}));
    EXPECT_DOUBLE_EQ(setter.lines()[0].width, 10 + 10 + 5 + 5);
    EXPECT_EQ(setter.stringIndexForPosition(0, 19), 1u);
    EXPECT_EQ(setter.stringIndexForPosition(0, 21), 2u);
    EXPECT_EQ(setter.stringIndexForPosition(0, 26), 3u);
    EXPECT_EQ(setter.lines()[0].ascent, 24 * 0.8) << "the tallest run's line";
}

TEST(TypesetterTest, EmptyTextHasNoLines)
{
    EXPECT_TRUE(Typesetter(plain(""), Font::systemFont(10), {100, 100}).lines().empty());
}

} // namespace
