#pragma once

#include "platform/ui/Range.h"

#include <string>

namespace platform {

class TextView;

// What a text view asks and tells its delegate; every method has the platform's default.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;

    virtual bool textViewShouldBeginEditing(TextView& textView) { return true; }
    virtual void textViewDidBeginEditing(TextView& textView) {}
    virtual bool textViewShouldEndEditing(TextView& textView) { return true; }
    virtual void textViewDidEndEditing(TextView& textView) {}
    // Before an edit: the range in UTF-16 units and its replacement ("" for a deletion; a paste
    // arrives whole). NO refuses the edit.
    virtual bool textViewShouldChangeTextInRange(TextView& textView, Range range, const std::string& replacement)
    {
        return true;
    }
    virtual void textViewDidChange(TextView& textView) {}
};

} // namespace platform
