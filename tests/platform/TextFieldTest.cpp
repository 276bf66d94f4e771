/*
 * Drives a TextField through focus, typing, deletion, Return and clearing, and checks which
 * questions it asks its delegate, which control events it sends and in what order. The delegate
 * and the event targets write into one log; a test acts on the field, then compares and empties
 * the log with take(). Focus is shared between fields, so a test that focuses a second field gives
 * that focus up itself. The last test measures how much text a key press reads, short text against
 * long.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/Text.h"
#include "platform/ui/Finger.h"
#include "tests/support/TypingCost.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Writes every question and notice into one log, with answers the test sets.
class RecordingDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> log;
    // The answers start as yes, so a test sets just the one it wants refused.
    bool beginAnswer = true;
    bool endAnswer = true;
    bool changeAnswer = true;
    bool clearAnswer = true;
    bool returnAnswer = true;
    // Runs inside the change question, before the answer goes back, so a test can alter the field
    // in the middle of an edit.
    std::function<void(TextField&)> onChange;

    bool textFieldShouldBeginEditing(TextField&) override { return note("shouldBegin"), beginAnswer; }
    void textFieldDidBeginEditing(TextField&) override { note("didBegin"); }
    bool textFieldShouldEndEditing(TextField&) override { return note("shouldEnd"), endAnswer; }
    void textFieldDidEndEditing(TextField&) override { note("didEnd"); }
    bool textFieldShouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        note("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " \"" + replacement + "\"");
        if (onChange)
            onChange(field);
        return changeAnswer;
    }
    bool textFieldShouldClear(TextField&) override { return note("shouldClear"), clearAnswer; }
    bool textFieldShouldReturn(TextField&) override { return note("shouldReturn"), returnAnswer; }

    void note(const std::string& line) { log.push_back(line); }
};

// The bracketed names mark control events, the bare ones delegate calls. With both in one log, a
// test can check their order against each other, such as "[begin]" coming before "didBegin".
class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
        delegate = std::make_shared<RecordingDelegate>();
        field->setDelegate(delegate);
        const std::pair<unsigned, const char*> events[] = {
            {EditingDidBegin, "[begin]"}, {EditingChanged, "[changed]"}, {EditingDidEnd, "[end]"},
            {EditingDidEndOnExit, "[endOnExit]"}};
        // The closure looks up the fixture's delegate when the event fires, so a test that resets
        // delegate has to remove these targets before the field sends anything.
        for (auto [event, name] : events)
            field->addTarget(this, [this, name = std::string(name)](Control&) { delegate->note(name); }, event);
    }
    void TearDown() override { field->resignFirstResponder(); }

    // Clears the begin entries, so the log a test reads starts after focusing. The ASSERT ends
    // only this helper on failure, not the calling test.
    void focus()
    {
        ASSERT_TRUE(field->becomeFirstResponder());
        delegate->log.clear();
    }
    // Each call returns the entries since the last one. A moved-from vector has no specified
    // content, hence the clear().
    std::vector<std::string> take()
    {
        auto out = std::move(delegate->log);
        delegate->log.clear();
        return out;
    }

    std::shared_ptr<TextField> field;
    std::shared_ptr<RecordingDelegate> delegate;
};

using Log = std::vector<std::string>;

TEST_F(TextFieldTest, FocusAsksThenTellsAndResigningDoesTheSame)
{
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->editing());
    EXPECT_EQ(take(), (Log{"shouldBegin", "[begin]", "didBegin"}));
    EXPECT_TRUE(field->becomeFirstResponder()); // already focused: no questions
    EXPECT_EQ(take(), Log{});

    // The refused try stops at the question, so the log below holds "shouldEnd" twice but a single
    // "[end]" and "didEnd".
    delegate->endAnswer = false;
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->editing());
    delegate->endAnswer = true;
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->editing());
    EXPECT_EQ(take(), (Log{"shouldEnd", "shouldEnd", "[end]", "didEnd"}));
}

TEST_F(TextFieldTest, ShouldBeginNoKeepsTheFieldUnfocused)
{
    // The screen opens a picker instead of the keyboard.
    delegate->beginAnswer = false;
    EXPECT_FALSE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->editing());
    field->insertText("x");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(take(), (Log{"shouldBegin"}));
}

TEST_F(TextFieldTest, ATapFocusesAnEnabledField)
{
    field->touchBegan({10, 10});
    field->touchEnded({10, 10});
    EXPECT_TRUE(field->isFirstResponder());
    field->resignFirstResponder();

    field->setEnabled(false);
    EXPECT_FALSE(field->canBecomeFirstResponder());
    field->touchBegan({10, 10});
    field->touchEnded({10, 10});
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(field->becomeFirstResponder());
}

TEST_F(TextFieldTest, FocusMovesFromOneFieldToAnother)
{
    auto other = std::make_shared<TextField>();
    other->setDelegate(delegate);
    focus();
    EXPECT_TRUE(other->becomeFirstResponder());
    EXPECT_FALSE(field->editing());
    // The new field is asked first, then the old one is asked and ended, and only then is the new
    // one told. There is no "[begin]" because other has no event targets.
    EXPECT_EQ(take(), (Log{"shouldBegin", "shouldEnd", "[end]", "didEnd", "didBegin"}));
    // TearDown resigns only the fixture's own field, so this one must let go of the focus here.
    other->resignFirstResponder();
}

TEST_F(TextFieldTest, TypingIsOfferedThenAppliedAtTheCaret)
{
    focus();
    field->insertText("ab");
    field->insertText("中");
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_EQ(take(), (Log{"change 0,0 \"ab\"", "[changed]", "change 2,0 \"中\"", "[changed]"}));

    // A caret in the middle moves along with what is typed; a selection is replaced.
    field->setSelectedRange({1, 0});
    field->insertText("X");
    EXPECT_EQ(field->text(), "aXb中");
    EXPECT_EQ(field->selectedRange(), (Range{2, 0}));
    // In "aXb中" the range {2, 2} covers "b中", which the typed mark replaces.
    field->setSelectedRange({2, 2});
    field->insertText("!");
    EXPECT_EQ(field->text(), "aX!");
}

TEST_F(TextFieldTest, ARefusedChangeLeavesTheTextToTheDelegate)
{
    focus();
    field->setText("1234");
    delegate->changeAnswer = false;
    field->insertText("5");
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(take(), (Log{"change 4,0 \"5\""}));

    // A delegate may refuse and set a text of its own (a length limit that cuts the paste).
    delegate->onChange = [](TextField& f) { f.setText("12345"); };
    field->insertText("5678");
    EXPECT_EQ(field->text(), "12345");
}

TEST_F(TextFieldTest, ReturnKeyIsOfferedAsALineBreakButNeverTyped)
{
    focus();
    field->setText("拳击");
    field->insertText("\n");
    EXPECT_EQ(field->text(), "拳击");
    // With a target for did-end-on-exit, the keyboard goes away.
    EXPECT_EQ(take(), (Log{"change 2,0 \"\n\"", "shouldReturn", "[endOnExit]", "shouldEnd", "[end]", "didEnd"}));
    EXPECT_FALSE(field->editing());

    // should-return NO: no end-on-exit.
    auto plain = std::make_shared<TextField>();
    plain->setDelegate(delegate);
    delegate->returnAnswer = false;
    ASSERT_TRUE(plain->becomeFirstResponder());
    take();
    // One insert is offered in two parts: the text at 0, then the break at 2, after "ok" is
    // already in place.
    plain->insertText("ok\n");
    EXPECT_EQ(plain->text(), "ok");
    EXPECT_EQ(take(), (Log{"change 0,0 \"ok\"", "change 2,0 \"\n\"", "shouldReturn"}));
    EXPECT_TRUE(plain->editing());
    plain->resignFirstResponder();
}

TEST_F(TextFieldTest, AnAutomaticReturnKeyWaitsForText)
{
    field->setEnablesReturnKeyAutomatically(true);
    focus();
    // On an empty field the break is dropped before any question. In "a\n" the "a" goes in first,
    // so the field has text by the time the break comes.
    field->insertText("\n");
    EXPECT_EQ(take(), Log{});
    field->insertText("a\n");
    EXPECT_EQ(take(), (Log{"change 0,0 \"a\"", "[changed]", "change 1,0 \"\n\"", "shouldReturn", "[endOnExit]",
                           "shouldEnd", "[end]", "didEnd"}));
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneComposedCharacterInUtf16Units)
{
    // A deletion is offered as a change with an empty replacement. The thumb and its skin tone are
    // a surrogate pair each, as are the two halves of the flag, so both go as 4 units; the e and
    // its accent go together as 2.
    const std::pair<std::string, std::string> cases[] = {
        {"ab", "change 1,1 \"\""},
        {"a😀", "change 1,2 \"\""},
        {"中", "change 0,1 \"\""},
        {"👍🏽", "change 0,4 \"\""},
        {"🇨🇳", "change 0,4 \"\""},
        {"e\xCC\x81", "change 0,2 \"\""},
    };
    focus();
    for (const auto& [text, change] : cases) {
        field->setText(text);
        field->deleteBackward();
        EXPECT_EQ(take(), (Log{change, "[changed]"})) << text;
    }
    field->setText("a😀");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "a");
    take();

    field->setText("");
    field->deleteBackward();
    field->setText("ab");
    field->setSelectedRange({0, 0});
    field->deleteBackward();
    EXPECT_EQ(take(), Log{}); // nothing before the caret: nothing asked
}

TEST_F(TextFieldTest, CodeSettingTheTextAsksAndTellsNoOne)
{
    field->setText("138");
    focus();
    field->setText("13800000000");
    EXPECT_EQ(field->text(), "13800000000");
    EXPECT_EQ(take(), Log{});
}

TEST_F(TextFieldTest, OnlyTheFocusedFieldTakesTypingEvenWhenHidden)
{
    field->insertText("a");
    field->deleteBackward();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(take(), Log{});

    focus();
    // Focus alone decides who gets the typing, so being hidden or placed off the screen makes no
    // difference.
    field->setHidden(true);
    field->setFrame(Rect(-500, -500, 10, 10));
    field->insertText("a");
    EXPECT_EQ(field->text(), "a");
}

TEST_F(TextFieldTest, DisablingTheFocusedFieldStopsItsInput)
{
    focus();
    // Disabling ends the editing by the usual route, so the delegate is still asked and told.
    field->setEnabled(false);
    EXPECT_FALSE(field->isFirstResponder());
    field->insertText("a");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(take(), (Log{"shouldEnd", "[end]", "didEnd"}));
}

TEST_F(TextFieldTest, TheClearButtonAsksFirst)
{
    focus();
    field->setText("abc");
    delegate->clearAnswer = false;
    field->clearButtonTapped();
    EXPECT_EQ(field->text(), "abc");
    delegate->clearAnswer = true;
    field->clearButtonTapped();
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(take(), (Log{"shouldClear", "shouldClear", "[changed]"}));
}

TEST_F(TextFieldTest, TheDelegateIsNotKeptAlive)
{
    std::weak_ptr<RecordingDelegate> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    // The fixture's targets call through delegate, which is null now, so they must go before
    // focusing sends EditingDidBegin.
    field->removeTarget(nullptr, AllEvents);
    EXPECT_TRUE(field->becomeFirstResponder());
    field->insertText("ok");
    EXPECT_EQ(field->text(), "ok");
}

TEST_F(TextFieldTest, SideViewsShowByTheirModes)
{
    auto left = std::make_shared<View>(Rect(0, 0, 10, 20));
    auto right = std::make_shared<View>(Rect(0, 0, 30, 30));
    field->setLeftView(left);
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setRightView(right);
    field->setRightViewMode(TextFieldViewMode::WhileEditing);
    // Side views keep their size and are centred in the height of 40: (40 - 20) / 2 = 10 on the
    // left, (40 - 30) / 2 = 5 on the right, where x is 200 - 30 = 170. The right one has its place
    // even while hidden.
    EXPECT_EQ(left->frame(), Rect(0, 10, 10, 20));
    EXPECT_EQ(right->frame(), Rect(170, 5, 30, 30));
    EXPECT_FALSE(left->isHidden());
    EXPECT_TRUE(right->isHidden());
    focus();
    EXPECT_FALSE(right->isHidden());
}

TEST_F(TextFieldTest, DescribeNeverShowsAPassword)
{
    field->setSecureTextEntry(true);
    // Four characters but five UTF-16 units: the four dots below count characters.
    field->setText("pw😀1");
    field->setPlaceholder("请输入密码");
    std::vector<std::string> properties;
    field->describe(properties);
    EXPECT_EQ(properties, (std::vector<std::string>{"text=\"••••\"", "placeholder=\"请输入密码\"", "font=17", "secure"}));
}

// A key typed into a field reads what it types, not the text it types into: the field keeps its
// length in UTF-16 units and finds the caret from where the last key left it.
TEST_F(TextFieldTest, AKeyReadsAboutTheSameAtAnyLength)
{
    TypingCost cost;
    field->setDelegate(std::weak_ptr<TextFieldDelegate>());
    focus();
    const std::string typing = "练拳 kung fu 😊 ";
    std::string text;
    while (text.size() < 32000)
        text += typing;
    // typing is 20 bytes long, so 1008 bytes are fifty repeats plus the 8 bytes of "练拳 k", and the
    // cut splits no character.
    finger::pasteOnKeyboard(text.substr(0, 1008));
    const TypingCost::PerKey shortText = cost.typeKeys(typing, 60);
    finger::pasteOnKeyboard(text);
    const TypingCost::PerKey longText = cost.typeKeys(typing, 60);
    field->setSelectedRange({utf16Length(field->text()) / 2, 0});
    // This round is not measured: the caret has just jumped to the middle, and finding it there
    // may read far more than a key normally does.
    cost.typeKeys(typing, 1);
    const TypingCost::PerKey inTheMiddle = cost.typeKeys(typing, 60);
    for (const auto& [where, key] : {std::pair{"at the end", longText}, std::pair{"in the middle", inTheMiddle}}) {
        SCOPED_TRACE(where);
        // The first bound is relative: a short cost of 20 would allow 56. The second is absolute,
        // so it also fails when short and long text are both read in full.
        EXPECT_LE(key.converted, 2 * shortText.converted + 16) << "short: " << shortText.converted;
        EXPECT_LT(key.converted, 100u) << "a key's worth, not the text's 33 KB";
    }
}

} // namespace
