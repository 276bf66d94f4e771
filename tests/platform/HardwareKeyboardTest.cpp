/*
 * Sends key presses through HardwareKeyboard and checks which of them reach the input being
 * edited. The target is the first responder, so a test first clicks a field or text view in a
 * visible window and then types, deletes, moves the caret, pastes or presses return. The calls
 * report whether the key was taken. Responder, pasteboard and application are shared by the
 * process and are put back after each test.
 */
#include "platform/ui/Application.h"
#include "platform/ui/HardwareKeyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class CountsReturns : public TextFieldDelegate {
public:
    bool textFieldShouldReturn(TextField&) override
    {
        ++returns;
        return true;
    }
    int returns = 0;
};

class HardwareKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::shared().resetForTesting();
        Pasteboard::general().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(field);
        window->addSubview(notes);
        notes->setEditable(true);
        field->setDelegate(returns);
    }
    void TearDown() override
    {
        if (auto* responder = Responder::firstResponder())
            responder->resignFirstResponder();
        Pasteboard::general().resetForTesting();
        Application::shared().resetForTesting();
    }
    // The pointer clicks the input, as a person gives it the keyboard.
    void click(View& input)
    {
        // The touch starts in the window, so the input's centre is converted to window coordinates
        // first: the field at (20, 100), 300 by 44, is hit at (170, 122).
        const Rect frame = input.convertRectToView(input.bounds(), nullptr);
        const Point at{frame.midX(), frame.midY()};
        auto touch = Touch::begin(*window, at);
        // A failed ASSERT leaves this helper alone; the calling test goes on and fails at its own
        // checks.
        ASSERT_TRUE(touch);
        touch->end(at);
        ASSERT_TRUE(input.isFirstResponder());
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(20, 100, 300, 44));
    std::shared_ptr<TextView> notes = std::make_shared<TextView>(Rect(20, 200, 300, 100));
    std::shared_ptr<CountsReturns> returns = std::make_shared<CountsReturns>();
};

TEST_F(HardwareKeyboardTest, NothingIsTypedWhileNoInputIsEditing)
{
    EXPECT_FALSE(HardwareKeyboard::type("a"));
    EXPECT_FALSE(HardwareKeyboard::deleteBackward());
    EXPECT_FALSE(HardwareKeyboard::pressReturn());
    EXPECT_FALSE(HardwareKeyboard::moveCaret(-1));
    // With text on the board, the refusal can only come from the missing input.
    Pasteboard::general().setString("x");
    EXPECT_FALSE(HardwareKeyboard::paste());
    EXPECT_EQ(field->text(), "");
}

TEST_F(HardwareKeyboardTest, KeysEditTheFieldAtTheCaret)
{
    click(*field);
    EXPECT_TRUE(HardwareKeyboard::type("太极拳"));
    // Typing left the caret at 3; two steps back put it at 1, between 太 and 极.
    EXPECT_TRUE(HardwareKeyboard::moveCaret(-1));
    EXPECT_TRUE(HardwareKeyboard::moveCaret(-1));
    EXPECT_TRUE(HardwareKeyboard::type("😀"));
    EXPECT_EQ(field->text(), "太😀极拳");
    // The emoji is one character but two UTF-16 units, so deleting a single unit would leave half
    // of it behind.
    EXPECT_TRUE(HardwareKeyboard::deleteBackward());
    EXPECT_EQ(field->text(), "太极拳") << "Backspace takes the whole emoji before the caret";
    // The caret is at 1 again after the deletion. Two steps reach the end at 3, and the third is
    // taken without moving it.
    EXPECT_TRUE(HardwareKeyboard::moveCaret(+1));
    EXPECT_TRUE(HardwareKeyboard::moveCaret(+1));
    EXPECT_TRUE(HardwareKeyboard::moveCaret(+1)) << "at the end the caret stays";
    EXPECT_EQ(field->selectedRange(), (Range{3, 0}));
    EXPECT_TRUE(HardwareKeyboard::pressReturn());
    EXPECT_EQ(returns->returns, 1);
    EXPECT_EQ(field->text(), "太极拳");
}

TEST_F(HardwareKeyboardTest, ANumberPadTakesOnlyItsDigits)
{
    field->setKeyboardType(KeyboardType::NumberPad);
    click(*field);
    EXPECT_TRUE(HardwareKeyboard::type("138"));
    EXPECT_FALSE(HardwareKeyboard::type("a"));
    // Return is refused too, since a number pad has no such key.
    EXPECT_FALSE(HardwareKeyboard::pressReturn());
    EXPECT_EQ(field->text(), "138");
}

TEST_F(HardwareKeyboardTest, PasteTakesThePasteboardsTextAndReturnBreaksALineInATextView)
{
    click(*notes);
    Pasteboard::general().setString("好&棒");
    EXPECT_TRUE(HardwareKeyboard::paste());
    EXPECT_TRUE(HardwareKeyboard::pressReturn());
    EXPECT_TRUE(HardwareKeyboard::type("!"));
    EXPECT_EQ(notes->text(), "好&棒\n!");
    Pasteboard::general().resetForTesting();
    // The text view is still being edited, so the refusal comes from the empty board.
    EXPECT_FALSE(HardwareKeyboard::paste()) << "an empty board pastes nothing";
}

} // namespace
