#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/TextViewDelegate.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// The white box of a free-text form (feedback, a review): a bold 15-point text (555555) filling
// it over a grey placeholder (15 points, 999999, at 5, 6) that says what to write.
struct QXNoteBox {
    std::shared_ptr<platform::View> box;
    std::shared_ptr<platform::Label> placeholder;
    std::shared_ptr<platform::TextView> textView;

    static QXNoteBox make(platform::Rect frame, const std::string& placeholder, std::weak_ptr<platform::TextViewDelegate> delegate);

    // What a proposed change of the text does to the placeholder: a deletion brings it back when
    // the text holds at most one character, anything else hides it.
    static void textWillChange(platform::Label& placeholder, const platform::TextView& textView, const std::string& replacement);
};
