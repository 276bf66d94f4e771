/*
 * Checks a button on its own, with no window or app around it: which title, colour and image each
 * state shows, how touches become taps, and how the parts are measured and placed. State is set
 * through the selected, highlighted and enabled flags, and the current values as well as the label
 * and image view are then read back. Each test builds its own buttons, so nothing is shared
 * between them. The expected frames are worked out from a 10-point font whose lines are 12 points
 * high.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The three flags that make up a button's state, and the title expected to show for them.
struct StateCase {
    const char* name;
    bool selected;
    bool highlighted;
    bool enabled;
    std::string title;
};

TEST(ButtonTest, EachStateShowsItsOwnTitleOrTheNormalOne)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
    button->setTitle("N");
    button->setTitle("S", ControlStateSelected);
    button->setTitle("H", ControlStateHighlighted);
    button->setTitle("D", ControlStateDisabled);
    const StateCase cases[] = {
        {"normal", false, false, true, "N"},
        {"selected", true, false, true, "S"},
        {"highlighted", false, true, true, "H"},
        {"disabled", false, false, false, "D"},
        // Selected and pressed has no title of its own: the normal one, not the selected one.
        {"selected+highlighted", true, true, true, "N"},
        {"selected+disabled", true, false, false, "N"},
    };
    // The same button goes through every row, so all three flags are set each time and none is
    // left over from the row before.
    for (const auto& c : cases) {
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), c.title) << c.name;
        EXPECT_EQ(button->titleLabel()->text(), c.title) << c.name;
    }
    // A title is looked up by the exact combination of states. Selected with highlighted showed
    // "N" until now; with a title for that very pair it shows "SH".
    button->setTitle("SH", ControlStateSelected | ControlStateHighlighted);
    // The last row left the button disabled, which would make it a different combination.
    button->setEnabled(true);
    button->setSelected(true);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "SH");
}

TEST(ButtonTest, ColoursAndImagesFallBackToNormalAndThenToTheTypesDefault)
{
    auto custom = std::make_shared<Button>();
    // With no colour set, the type decides: white for a plain button, blue for a System one.
    EXPECT_EQ(custom->currentTitleColor(), Color::whiteColor());
    EXPECT_EQ(Button::buttonWithType(ButtonType::System)->currentTitleColor(), Color::rgb255(0, 122, 255));

    custom->setTitleColor(Color::redColor());
    custom->setTitleColor(Color::blueColor(), ControlStateSelected);
    auto normal = Image::solidColor(Color::redColor(), {10, 10});
    auto selected = Image::solidColor(Color::blueColor(), {10, 10});
    auto pressed = Image::solidColor(Color::blackColor().withAlpha(0.15), {10, 10});
    custom->setImage(normal);
    custom->setImage(selected, ControlStateSelected);
    custom->setBackgroundImage(pressed, ControlStateHighlighted);

    EXPECT_EQ(custom->currentImage(), normal);
    // There is no normal background to fall back on, so the result is null and not the highlighted
    // one.
    EXPECT_EQ(custom->currentBackgroundImage(), nullptr);
    // Only the background has a highlighted version. Each property falls back separately, so the
    // colour and the image stay at their normal values.
    custom->setHighlighted(true);
    EXPECT_EQ(custom->currentTitleColor(), Color::redColor());
    EXPECT_EQ(custom->currentImage(), normal);
    EXPECT_EQ(custom->currentBackgroundImage(), pressed);
    custom->setHighlighted(false);
    custom->setSelected(true);
    EXPECT_EQ(custom->currentTitleColor(), Color::blueColor());
    EXPECT_EQ(custom->currentImage(), selected);
    EXPECT_EQ(custom->imageView()->image(), selected);
    // titleForState gives an empty string when neither the state nor the normal one has a title.
    EXPECT_EQ(custom->titleForState(ControlStateDisabled), "");
}

TEST(ButtonTest, TitleLabelAndImageViewFollowTheStateAndHideWhenEmpty)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
    button->setTitle("关注", ControlStateNormal);
    // An empty title still counts as the state's own: the selected button does not fall back to
    // the normal text, and its label hides.
    button->setTitle("", ControlStateSelected);
    button->setTitleColor(Color::grayColor(), ControlStateNormal);
    EXPECT_EQ(button->titleLabel()->superview(), button);
    EXPECT_EQ(button->titleLabel()->textColor(), Color::grayColor());
    EXPECT_FALSE(button->titleLabel()->isHidden());
    button->setSelected(true);
    EXPECT_TRUE(button->titleLabel()->isHidden());
    // Touches on the label fall through to the button.
    EXPECT_FALSE(button->titleLabel()->isUserInteractionEnabled());
    // The point is the middle of the button, where the label lies, yet the button itself is what
    // gets hit.
    EXPECT_EQ(button->hitTest({50, 20}), button);
}

TEST(ButtonTest, ATapSendsTouchUpInsideAndHighlightsWhilePressed)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
    button->setTitle("登录");
    button->setTitle("按下", ControlStateHighlighted);
    int taps = 0;
    // Counts a tap only if the sender carries tag 7, so the count also proves that the handler
    // receives this button. The tag may be set afterwards because it is read when the tap arrives.
    button->addTarget(nullptr, [&](Control& sender) { taps += sender.tag() == 7; }, TouchUpInside);
    button->setTag(7);
    button->touchBegan({50, 20});
    EXPECT_EQ(button->titleLabel()->text(), "按下");
    button->touchEnded({50, 20});
    EXPECT_EQ(button->titleLabel()->text(), "登录");
    EXPECT_EQ(taps, 1);

    // A disabled button ignores the whole press, so the count stays at 1.
    button->setEnabled(false);
    button->touchBegan({50, 20});
    button->touchEnded({50, 20});
    EXPECT_EQ(taps, 1);
}

TEST(ButtonTest, MultiLineTitlesMeasureEveryLine)
{
    auto button = std::make_shared<Button>();
    button->titleLabel()->setFont(Font::systemFont(10));
    // Zero means no limit on the number of lines; the line break in the title then gives two.
    button->titleLabel()->setNumberOfLines(0);
    button->setTitle("6元\nVellin券");
    // "6元" is 15.5 wide, "Vellin券" 6.5 + 25 + 10 = 41.5; two 12-point lines.
    EXPECT_EQ(button->sizeThatFits({}), (Size{42, 24}));
    button->setContentEdgeInsets({5, 10, 5, 10});
    // The insets add 10 on the left and right and 5 above and below: 42 + 20 = 62 and 24 + 10 =
    // 34.
    EXPECT_EQ(button->sizeThatFits({}), (Size{62, 34}));
}

TEST(ButtonTest, LaysOutImageBesideTitleByAlignmentAndInsets)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 100, 40));
    button->titleLabel()->setFont(Font::systemFont(10));
    button->setTitle("ab"); // 10 x 12
    button->setImage(Image::solidColor(Color::redColor(), {20, 20}));
    // Centred: the 30-point group starts at 35.
    EXPECT_EQ(button->imageView()->frame(), Rect(35, 10, 20, 20));
    // The title follows the image at 35 + 20 = 55, and each part is centred in height by itself:
    // (40 - 12) / 2 = 14 for the title, (40 - 20) / 2 = 10 for the image.
    EXPECT_EQ(button->titleLabel()->frame(), Rect(55, 14, 10, 12));
    // Centred parts move by half their insets...
    button->setTitleEdgeInsets({0, 10, 0, 0});
    // Half of the left inset of 10 moves the title from 55 to 60; the image has no insets and
    // stays put.
    EXPECT_EQ(button->titleLabel()->frame(), Rect(60, 14, 10, 12));
    // ...and by all of them when aligned to an edge.
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 10, 20, 20));
    // Aligned left, the image starts at 0 and the title at 20, plus the full inset of 10.
    EXPECT_EQ(button->titleLabel()->frame(), Rect(30, 14, 10, 12));
    // A new size lays the parts out again: the image's top becomes (60 - 20) / 2 = 20, while its
    // left edge stays at 0.
    button->setFrame(Rect(0, 0, 200, 60));
    EXPECT_EQ(button->imageView()->frame(), Rect(0, 20, 20, 20));
}

TEST(ButtonTest, ContactAddHasThePlatformsSize)
{
    auto add = Button::buttonWithType(ButtonType::ContactAdd);
    // No frame was given, so the size comes from the button's type.
    EXPECT_EQ(add->frame().size, (Size{22, 22}));
    EXPECT_EQ(add->buttonType(), ButtonType::ContactAdd);
}

TEST(ButtonTest, DescribeShowsWhatTheButtonShows)
{
    auto button = std::make_shared<Button>();
    button->setTitle("确定");
    button->setTitleColor(Color::rgb255(0x33, 0x33, 0x33));
    button->setSelected(true);
    std::vector<std::string> properties;
    button->describe(properties);
    // Title and colour were set for the normal state but are listed for the selected button, since
    // it falls back to them. The colour is written as six hex digits, and the order of the entries
    // is part of the check.
    EXPECT_EQ(properties, (std::vector<std::string>{"title=\"确定\"", "titleColor=333333", "selected"}));
}

} // namespace
