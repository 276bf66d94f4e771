#pragma once

#include "platform/ui/Range.h"

#include <string>

namespace platform {

class TextField;

// What a text field asks and tells its delegate. Every method has the platform's default, so a
// delegate overrides only what it answers.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;

    // NO keeps the field unfocused: screens use it to open a picker instead of the keyboard.
    virtual bool textFieldShouldBeginEditing(TextField& textField) { return true; }
    virtual void textFieldDidBeginEditing(TextField& textField) {}
    virtual bool textFieldShouldEndEditing(TextField& textField) { return true; }
    virtual void textFieldDidEndEditing(TextField& textField) {}
    // Before typing changes the text: the range in UTF-16 units and what replaces it ("" for a
    // deletion, "\n" for the return key). NO refuses the change.
    virtual bool textFieldShouldChangeCharactersInRange(TextField& textField, Range range, const std::string& replacement)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& textField) { return true; }
    virtual bool textFieldShouldReturn(TextField& textField) { return true; }
};

} // namespace platform
