#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct WidthCase {
    const char* text;
    Font font;
    double width;
};

TEST(TextMeasureTest, AdvanceTable)
{
    const WidthCase cases[] = {
        {"a", Font::systemFont(10), 5},
        {"Z", Font::systemFont(10), 6.5},
        {"7", Font::systemFont(10), 5.5},
        {" ", Font::systemFont(10), 2.8},
        {",", Font::systemFont(10), 3.5},
        {"é", Font::systemFont(10), 5},
        {"中", Font::systemFont(10), 10},
        {"，", Font::systemFont(10), 10},   // full-width comma
        {"😀", Font::systemFont(10), 10},
        {"☀", Font::systemFont(10), 10},
        {"👨‍👩‍👧", Font::systemFont(10), 10}, // one joined emoji
        {"🇨🇳", Font::systemFont(10), 10},   // one flag
        {"中", Font::boldSystemFont(10), 10.5},
        {"Ab 12", Font::systemFont(20), (0.65 + 0.5 + 0.28 + 0.55 + 0.55) * 20},
        {"", Font::systemFont(10), 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(TextMeasure::current().width(c.text, c.font), c.width) << c.text;
}

TEST(TextMeasureTest, LineHeightIsOnePointTwoEmRoundedUp)
{
    const std::pair<double, double> cases[] = {{10, 12}, {12, 15}, {15, 18}, {17, 21}, {22, 27}};
    for (auto [size, height] : cases)
        EXPECT_EQ(TextMeasure::current().lineHeight(Font::systemFont(size)), height) << size;
}

struct WrapCase {
    const char* text;
    double maxWidth;
    int lines;
    std::vector<std::string> expectedLines;
    Size size;
};

TEST(TextMeasureTest, WrapsWordsCharactersAndLineBreaks)
{
    const double unlimited = TextMeasure::unlimited;
    const WrapCase cases[] = {
        // Latin words wrap at spaces; the space hangs off the first line.
        {"hello world", 30, 0, {"hello", "world"}, {25, 24}},
        {"hello world", unlimited, 0, {"hello world"}, {52.8, 12}},
        // CJK breaks between any two characters.
        {"中文字体测试", 35, 0, {"中文字", "体测试"}, {30, 24}},
        {"中文字体测试", 35, 1, {"中文字"}, {30, 12}},
        // A word wider than the line is cut by character.
        {"abcdefgh", 22, 0, {"abcd", "efgh"}, {20, 24}},
        {"ok 中文", 20, 0, {"ok", "中文"}, {20, 24}},
        // Explicit breaks, including a trailing one and an empty line.
        {"ab\ncde", unlimited, 0, {"ab", "cde"}, {15, 24}},
        {"a\n\nb", unlimited, 0, {"a", "", "b"}, {5, 36}},
        {"a\n", unlimited, 0, {"a", ""}, {5, 24}},
        {"a\r\nb", unlimited, 0, {"a", "b"}, {5, 24}},
        // Leading spaces count; trailing ones do not.
        {"  a  ", unlimited, 0, {"  a"}, {10.6, 12}},
        {"", 100, 0, {}, {0, 0}},
    };
    for (const auto& c : cases) {
        const auto lines = TextMeasure::current().lines(c.text, Font::systemFont(10), c.maxWidth, c.lines);
        std::vector<std::string> texts;
        for (const auto& line : lines)
            texts.push_back(line.text);
        EXPECT_EQ(texts, c.expectedLines) << c.text;
        const Size size = TextMeasure::current().boundingSize(c.text, Font::systemFont(10), c.maxWidth, c.lines);
        EXPECT_NEAR(size.width, c.size.width, 1e-9) << c.text;
        EXPECT_EQ(size.height, c.size.height) << c.text;
    }
}

TEST(TextMeasureTest, StyledRunsUseTheirFontsAndLineSpacing)
{
    AttributedText text;
    text.runs = {{"ab", {}, {}, false}, {"中", std::nullopt, Font::systemFont(20), false}};
    // 5 + 5 + 20 wide; the line is as high as its largest font.
    EXPECT_EQ(TextMeasure::current().boundingSize(text, Font::systemFont(10)), (Size{30, 24}));

    text.runs = {{"中文\n中文", {}, {}, false}};
    text.lineSpacing = 4;
    EXPECT_EQ(TextMeasure::current().boundingSize(text, Font::systemFont(10)), (Size{20, 12 + 4 + 12}));
}

// A stand-in for a renderer with real fonts: every byte is one point, lines 10 high.
class ByteMeasure : public TextMeasure {
public:
    double width(std::string_view text, const Font&) const override { return double(text.size()); }
    double lineHeight(const Font&) const override { return 10; }
};

TEST(TextMeasureTest, AnInstalledMeasurerServesLabelsUntilRemoved)
{
    auto label = std::make_shared<Label>();
    label->setText("中a");
    TextMeasure::setMeasurer(std::make_shared<ByteMeasure>());
    EXPECT_EQ(label->sizeThatFits({}), (Size{4, 10}));
    TextMeasure::setMeasurer(nullptr);
    EXPECT_EQ(label->sizeThatFits({}), (Size{26, 21})); // 17 + 8.5, rounded up
}

} // namespace
