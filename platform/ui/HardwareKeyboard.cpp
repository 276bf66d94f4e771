/*
 * Turns desktop key presses into edits of the first responder. Typing, deleting, Return and
 * pasting go through the finger functions, while caret moves set the selection on the text field
 * or text view directly.
 */
#include "platform/ui/HardwareKeyboard.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {

namespace {

// Null when nothing is first responder or it is of another type.
TextField* editingField() { return dynamic_cast<TextField*>(Responder::firstResponder()); }
TextView* editingTextView() { return dynamic_cast<TextView*>(Responder::firstResponder()); }

// The caret one composed character to the side of the range, in UTF-16 units.
size_t caretBeside(const std::string& text, Range range, int direction)
{
    // A selection collapses without a further step: location 2 with length 3 gives 2 to the left,
    // 5 to the right.
    if (range.length > 0)
        return direction < 0 ? range.location : range.end();
    size_t units = 0;
    // The character spans units to next. With characters of 1, 2 and 1 units, a caret at 3 goes
    // left to 1, and one at 1 goes right to 3.
    for (auto character : composed::split(text)) {
        const size_t next = units + utf16Length(character);
        if (direction < 0 && next >= range.location)
            return units;
        if (direction > 0 && units >= range.location)
            return next;
        units = next;
    }
    // Reached for empty text or a caret already at the end going right, which stays there.
    return units;
}

template <class Input>
bool moveCaretIn(Input& input, int direction)
{
    const size_t caret = caretBeside(input.text(), input.selectedRange(), direction);
    input.setSelectedRange({caret, 0});
    return true;
}

} // namespace

bool HardwareKeyboard::type(const std::string& text)
{
    return !text.empty() && finger::typeOnKeyboard(text);
}

bool HardwareKeyboard::deleteBackward() { return finger::deleteOnKeyboard(1); }

bool HardwareKeyboard::pressReturn()
{
    if (auto* field = editingField())
        return finger::pressReturn(*field);
    return editingTextView() && finger::typeOnKeyboard("\n");
}

bool HardwareKeyboard::moveCaret(int direction)
{
    if (auto* field = editingField())
        return moveCaretIn(*field, direction);
    if (auto* textView = editingTextView())
        return moveCaretIn(*textView, direction);
    return false;
}

bool HardwareKeyboard::paste()
{
    const std::string text = Pasteboard::general().string();
    return !text.empty() && finger::pasteOnKeyboard(text);
}

} // namespace platform
