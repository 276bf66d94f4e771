#include "platform/ui/TextEditing.h"

#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(TextEditingTest, TheSelectionIsClampedToTheTextAndUnsetFollowsTheEnd)
{
    struct Case {
        std::optional<Range> set;
        Range expected;
    };
    // "a😀b" is 4 UTF-16 units.
    const Case cases[] = {
        {std::nullopt, {4, 0}},
        {Range{1, 2}, {1, 2}},
        {Range{3, 5}, {3, 1}},
        {Range{9, 1}, {4, 0}},
    };
    for (const auto& c : cases) {
        TextEditing editing;
        editing.setText("a😀b");
        if (c.set)
            editing.setSelectedRange(*c.set);
        EXPECT_EQ(editing.selectedRange(), c.expected) << (c.set ? c.set->location : 99);
    }
}

TEST(TextEditingTest, ReplacingMovesASetCaretButAnUnsetOneStaysAtTheEnd)
{
    TextEditing editing;
    editing.setText("ab");
    editing.replace({2, 0}, "😀");
    EXPECT_EQ(editing.text(), "ab😀");
    EXPECT_EQ(editing.selectedRange(), (Range{4, 0}));

    editing.setSelectedRange({0, 1});
    editing.replace({0, 1}, "xy");
    EXPECT_EQ(editing.text(), "xyb😀");
    EXPECT_EQ(editing.selectedRange(), (Range{2, 0}));

    // Text from code drops the caret that was set.
    editing.setText("new");
    EXPECT_EQ(editing.selectedRange(), (Range{3, 0}));
}

TEST(TextEditingTest, BackwardDeletionTakesTheSelectionOrOneComposedCharacter)
{
    struct Case {
        std::string text;
        Range selection;
        std::optional<Range> expected;
    };
    const Case cases[] = {
        {"abc", {1, 2}, Range{1, 2}},
        {"abc", {0, 0}, std::nullopt},
        {"", {0, 0}, std::nullopt},
        {"a😀", {3, 0}, Range{1, 2}},
        {"ae\u0301", {3, 0}, Range{1, 2}},
        {"ab", {1, 0}, Range{0, 1}},
    };
    for (const auto& c : cases) {
        TextEditing editing;
        editing.setText(c.text);
        editing.setSelectedRange(c.selection);
        EXPECT_EQ(editing.backwardDeletionRange(), c.expected) << c.text << " at " << c.selection.location;
    }
}

// The caret's blink runs on the main loop's clock, a manual one here.
class CaretBlinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
    }
    void TearDown() override { RunLoop::main().reset(); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
};

TEST_F(CaretBlinkTest, TheCaretBlinksOnTheClockWhileEditingAndEachEditOrMoveLightsItAgain)
{
    TextEditing editing;
    editing.setText("ab");
    EXPECT_FALSE(editing.caretShown()) << "no caret before editing";
    advance(1);
    EXPECT_FALSE(editing.caretShown());

    editing.setEditing(true);
    EXPECT_TRUE(editing.caretShown()) << "lit as editing begins";
    advance(TextEditing::kCaretBlinkInterval);
    EXPECT_FALSE(editing.caretShown()) << "off after half a second";
    advance(TextEditing::kCaretBlinkInterval);
    EXPECT_TRUE(editing.caretShown()) << "on again";

    // Typing keeps it lit: each edit starts the beat over.
    advance(0.25);
    editing.replace(editing.selectedRange(), "c");
    advance(0.375);
    EXPECT_TRUE(editing.caretShown()) << "past the old beat's next blink, but not the edit's";
    advance(0.125);
    EXPECT_FALSE(editing.caretShown());
    editing.setSelectedRange({1, 0});
    EXPECT_TRUE(editing.caretShown()) << "a moved caret shows at once";
    advance(TextEditing::kCaretBlinkInterval);
    EXPECT_FALSE(editing.caretShown());
    editing.setText("new");
    EXPECT_TRUE(editing.caretShown()) << "text from code puts it at the end, lit";

    editing.setEditing(false);
    EXPECT_FALSE(editing.caretShown()) << "gone when editing ends";
    advance(TextEditing::kCaretBlinkInterval * 3);
    EXPECT_FALSE(editing.caretShown()) << "and stays gone";
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u) << "the blink stopped with the editing";
}

TEST_F(CaretBlinkTest, AnInputGoneWhileEditingTakesItsBlinkAlong)
{
    {
        TextEditing editing;
        editing.setEditing(true);
        EXPECT_EQ(RunLoop::main().pendingTimerCount(), 1u);
    }
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
    advance(TextEditing::kCaretBlinkInterval * 2);
}
