/*
 * Checks the state behind a text input: its text, its selection in UTF-16 units, the range a
 * backspace would remove, and the blinking caret. Table cases each use a fresh TextEditing. A
 * random run drives one object per starting text through 400 edits and compares it after each with
 * a string rebuilt by the plain UTF-16 functions. The blink tests share the main RunLoop, so their
 * fixture resets it around each test and moves time by hand.
 */
#include "platform/ui/TextEditing.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"

#include <gtest/gtest.h>

#include <random>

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
    // Clamping works on both ends of a range: {3, 5} keeps the one unit up to 4, and {9, 1}
    // becomes an empty range at 4.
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

    // From here the caret counts as set, so it follows the edit: 0 plus the two units of "xy" is
    // 2, not the end of the text at 5.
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
    // A selection is removed as it is. An empty one takes the character before it, so "ab" at 1
    // gives {0, 1}; the emoji and the e with its combining accent are two units each, so both give
    // {1, 2}. At 0 there is no range.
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

// An edit leaves the text rebuilt from its UTF-16 units: those before the range, the replacement,
// those after it; a surrogate pair the range cuts goes whole, and bytes of the text that are not
// UTF-8 come back as U+FFFD. Locations read the same in bytes from wherever the last one was.
TEST(TextEditingTest, EditsGiveTheTextRebuiltFromItsUtf16Units)
{
    const std::vector<std::string> pieces = {"", "a", "bc", "😀", "中文", "e\u0301", "🇨🇳", "\xff", "x\xe4\xb8"};
    // A fixed seed gives the same edits on every run, so a failing step can be repeated.
    std::mt19937 random(7);
    const auto pick = [&](size_t below) { return size_t(random() % below); };
    for (const std::string start : {"", "ab😀c中",
                                    "bad\xff"
                                    "bytes\xc3"}) {
        TextEditing editing;
        editing.setText(start);
        std::string text = start;
        std::optional<size_t> caret; // once set, it moves past what is typed over it
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(std::to_string(step) + ": " + text);
            // The location can lie up to two units past the end and the length runs from 0 to 5,
            // so ranges that overrun the text come up too.
            const Range range{pick(utf16Length(text) + 3), pick(6)};
            const std::string& replacement = pieces[pick(pieces.size())];
            editing.replace(range, replacement);
            text = utf16Prefix(text, range.location) + replacement + utf16Substring(text, range.end(), std::string::npos);
            // The model leaves the caret unclamped: typing "a" at 6 into a 4-unit text gives 7,
            // while the text ends at 5. The min in the selection check brings it back.
            if (caret)
                caret = range.location + utf16Length(replacement);
            const size_t length = utf16Length(text);
            ASSERT_EQ(editing.text(), text);
            ASSERT_EQ(editing.selectedRange(), (Range{std::min(caret.value_or(length), length), 0}));
            // Broken bytes turn into U+FFFD in the round trip and make the strings differ, so byte
            // offsets are compared just for well-formed text.
            if (text == fromUtf16(toUtf16(text))) {
                for (int look = 0; look < 4; ++look) {
                    const size_t location = pick(length + 2);
                    ASSERT_EQ(editing.byteOffset(location), utf16Prefix(text, location).size()) << location;
                }
            }
            if (pick(5) == 0) {
                caret = pick(length + 1);
                editing.setSelectedRange({*caret, 0});
                const std::string before = utf16Prefix(text, *caret);
                // composed::lastLength counts bytes, while ranges are in UTF-16 units, so the last
                // character is cut out and measured again.
                const size_t units = utf16Length(std::string_view(before).substr(before.size() - composed::lastLength(before)));
                ASSERT_EQ(editing.backwardDeletionRange(),
                          *caret == 0 ? std::nullopt : std::optional<Range>(Range{*caret - units, units}));
            }
        }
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
    // Counted from the last blink, the old beat falls at 0.5; this edit at 0.25 moves it to 0.75.
    // The checks below come at 0.625 and 0.75.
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
    // Three intervals are an odd number, so a blink still running would leave the caret lit here.
    advance(TextEditing::kCaretBlinkInterval * 3);
    EXPECT_FALSE(editing.caretShown()) << "and stays gone";
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u) << "the blink stopped with the editing";
}

TEST_F(CaretBlinkTest, AnInputGoneWhileEditingTakesItsBlinkAlong)
{
    {
        // The scope ends with editing still on, so destruction alone must take the timer off the
        // main loop.
        TextEditing editing;
        editing.setEditing(true);
        EXPECT_EQ(RunLoop::main().pendingTimerCount(), 1u);
    }
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
    advance(TextEditing::kCaretBlinkInterval * 2);
}
