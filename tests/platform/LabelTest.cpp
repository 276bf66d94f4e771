/*
 * Checks how a label stores, measures and describes its text. The measuring tests set the font
 * first, so that glyph widths and line heights are known, and compare whole sizes or frames. Plain
 * and attributed text replace each other: once plain text is set, the earlier runs are gone, and
 * text() gives the joined runs while they last. Sizes come out in whole points, rounded up from
 * the measured text.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(LabelTest, StartsAsThePlatformsLabel)
{
    auto label = std::make_shared<Label>();
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->textColor(), Color::blackColor());
    EXPECT_EQ(label->font(), Font::systemFont(17));
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_TRUE(label->text().empty());
}

struct FitCase {
    const char* name;
    int lines;
    Size asked;
    Size fit;
};

TEST(LabelTest, SizeThatFitsWrapsOnlyMultiLineLabelsAndRoundsUp)
{
    // "hello world" at 10 points: 52.8 on one line, or "hello" / "world" at 25 each.
    const FitCase cases[] = {
        {"one line ignores the width", 1, {30, 0}, {53, 12}},
        {"unlimited lines wrap to the width", 0, {30, 0}, {25, 24}},
        {"limited lines stop", 1, {0, 0}, {53, 12}},
        {"no width means no wrapping", 0, {0, 0}, {53, 12}},
        {"two lines at most", 2, {30, 0}, {25, 24}},
    };
    // At 10 points a line is 12 high, so 52.8 x 12 becomes 53 x 12, while the wrapped text is 25
    // wide and 2 x 12 = 24 high. A line count of 0 sets no limit.
    for (const auto& c : cases) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFont(10));
        label->setText("hello world");
        label->setNumberOfLines(c.lines);
        EXPECT_EQ(label->sizeThatFits(c.asked), c.fit) << c.name;
    }
}

TEST(LabelTest, SizeToFitKeepsTheWidthAsTheLimitForWrappingLabels)
{
    auto label = std::make_shared<Label>(Rect(15, 20, 35, 0));
    label->setFont(Font::systemFont(10));
    label->setNumberOfLines(0);
    label->setText("中文字体测试一下");
    // The current width of 35 holds three 10-point characters, so the eight wrap as 3 + 3 + 2. The
    // frame shrinks to the 30 in use and grows to 3 x 12 = 36 high, with its origin kept.
    label->sizeToFit();
    EXPECT_EQ(label->frame(), Rect(15, 20, 30, 36));
    label->setText("");
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, (Size{0, 0}));
}

TEST(LabelTest, AttributedRunsGiveThePlainTextAndPlainTextDropsThem)
{
    auto label = std::make_shared<Label>();
    AttributedText ring;
    ring.runs = {{"3", Color::redColor(), {}, false}, {"/12", Color::rgb255(0x77, 0x77, 0x77), {}, false}};
    label->setAttributedText(ring);
    EXPECT_EQ(label->text(), "3/12");
    EXPECT_TRUE(label->hasAttributedText());
    EXPECT_EQ(label->attributedText().runs[0].color, Color::redColor());

    // Plain text drops the runs, yet attributedText() still answers with a single run built from
    // it, whose colour is left unset.
    label->setText("5/12");
    EXPECT_FALSE(label->hasAttributedText());
    const auto plain = label->attributedText();
    ASSERT_EQ(plain.runs.size(), 1u);
    EXPECT_EQ(plain.runs[0].text, "5/12");
    EXPECT_FALSE(plain.runs[0].color.has_value());
}

TEST(LabelTest, LineSpacingAddsBetweenLinesOfStyledText)
{
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(10));
    label->setNumberOfLines(0);
    AttributedText bubble;
    bubble.runs = {{"第一行\n第二行\n第三行", {}, {}, false}};
    bubble.lineSpacing = 1.6;
    // A width of 200 forces no wrapping here, so the three lines come from the newlines alone and
    // the width is 3 x 10 = 30.
    label->setAttributedText(bubble);
    EXPECT_EQ(label->sizeThatFits({200, 0}), (Size{30, 40})); // 3 x 12 + 2 x 1.6 = 39.2
}

TEST(LabelTest, HighlightedColourShowsOnlyWhenHighlightedAndSet)
{
    auto label = std::make_shared<Label>();
    label->setTextColor(Color::grayColor());
    // Highlighting without a highlighted colour falls back to the normal text colour.
    label->setHighlighted(true);
    EXPECT_EQ(label->currentTextColor(), Color::grayColor());
    label->setHighlightedTextColor(Color::redColor());
    EXPECT_EQ(label->currentTextColor(), Color::redColor());
    label->setHighlighted(false);
    EXPECT_EQ(label->currentTextColor(), Color::grayColor());
}

TEST(LabelTest, DescribeQuotesTheTextAndShowsItsLook)
{
    auto label = std::make_shared<Label>();
    label->setText("6元\nVellin券");
    label->setFont(Font::boldSystemFont(15));
    label->setTextColor(Color::redColor());
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    std::vector<std::string> properties;
    label->describe(properties);
    // The newline comes out escaped, which keeps the property on one line. The vectors are
    // compared whole, so the order of the entries counts too.
    EXPECT_EQ(properties, (std::vector<std::string>{"text=\"6元\\nVellin券\"", "font=15 bold", "color=FF0000", "center",
                                                    "lines=0"}));
}

} // namespace
