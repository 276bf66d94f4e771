#pragma once

#include <string>

namespace platform {

// A desktop's keyboard, for the text input being edited (the first responder). Typed text goes
// in as the on-screen keyboard's keys would (a number pad takes only its digits), Backspace
// deletes backward, Return is the return key (a line break in a text view), the arrows move the
// caret a composed character, and a paste offers the pasteboard's text at once. Each returns
// false, doing nothing, when no input is editing or the keyboard has no such key.
class HardwareKeyboard {
public:
    static bool type(const std::string& text);
    static bool deleteBackward();
    static bool pressReturn();
    // -1 left, +1 right; a selection collapses to its end in that direction.
    static bool moveCaret(int direction);
    static bool paste();
};

} // namespace platform
