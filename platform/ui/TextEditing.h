#pragma once

#include "platform/ui/Range.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

class View;

// What the one-line field and the multi-line editor both edit: the text, the selection in
// UTF-16 units and whether the keyboard is theirs. Each input keeps its own delegate: what it
// asks and tells around an edit differs, the bookkeeping does not.
class TextEditing {
public:
    const std::string& text() const { return text_; }
    // Text set from code puts the caret back at the end.
    void setText(const std::string& text);

    bool editing() const { return editing_; }
    void setEditing(bool editing) { editing_ = editing; }

    // Clamped to the text; without one set, the caret follows the end as the text grows.
    Range selectedRange() const;
    void setSelectedRange(Range range) { selection_ = range; }

    // Writes `replacement` over `range`; a selection that was set becomes a caret after it.
    void replace(Range range, const std::string& replacement);
    // What the delete key removes: the selection, else the composed character before the caret
    // (an emoji is 2 units). Nothing at the start of the text.
    std::optional<Range> backwardDeletionRange() const;

    // Focus for a text input: one already focused stays so; otherwise it must accept focus and
    // the delegate's should-begin (or should-end) must agree before the responder hands over.
    static bool becomeFirstResponder(View& input, const std::function<bool()>& shouldBegin);
    static bool resignFirstResponder(View& input, const std::function<bool()>& shouldEnd);

private:
    std::string text_;
    bool editing_ = false;
    std::optional<Range> selection_;
};

} // namespace platform
