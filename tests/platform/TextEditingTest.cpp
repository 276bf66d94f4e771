#include "platform/ui/TextEditing.h"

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
