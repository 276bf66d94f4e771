#pragma once

#include "platform/ui/Range.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Timer;
class View;

// What the one-line field and the multi-line editor both edit: the text, the selection in
// UTF-16 units and whether the keyboard is theirs. Each input keeps its own delegate: what it
// asks and tells around an edit differs, the bookkeeping does not.
//
// A key typed costs the same however long the text: the length in UTF-16 units is kept as the
// text changes, and a location is found in the text's bytes from the nearest place known (its
// start, its end, or where the last edit or look-up ended, which is the caret while typing).
//
// While editing, the caret blinks on the main loop's clock: shown for half a second, hidden for
// half a second. Beginning to edit, every edit and every move of the caret show it at once and
// start the beat again, so it stays lit while someone types; it is gone once editing ends.
class TextEditing {
public:
    static constexpr double kCaretBlinkInterval = 0.5;

    TextEditing() = default;
    ~TextEditing();
    // The blink's timer calls back into this object.
    TextEditing(const TextEditing&) = delete;
    TextEditing& operator=(const TextEditing&) = delete;

    const std::string& text() const { return text_; }
    // Text set from code puts the caret back at the end.
    void setText(const std::string& text);

    bool editing() const { return editing_; }
    void setEditing(bool editing);
    // Whether the caret is lit at this moment of its blink; never when not editing.
    bool caretShown() const { return editing_ && caretShown_; }

    // Clamped to the text; without one set, the caret follows the end as the text grows.
    Range selectedRange() const;
    void setSelectedRange(Range range);

    // What an edit changed, in bytes: the text's [start, start + removed) became `added` bytes.
    struct Change {
        size_t start = 0;
        size_t removed = 0;
        size_t added = 0;
    };
    // Writes `replacement` over `range`; a selection that was set becomes a caret after it. A
    // surrogate pair the range cuts goes whole, and bytes of the text that are not UTF-8 are
    // written as U+FFFD (then the change is the whole text).
    Change replace(Range range, const std::string& replacement);
    // Counts the changes of the text, so that what was worked out from one text knows it is stale.
    unsigned long revision() const { return revision_; }
    // The byte where a UTF-16 location of the text stands (inside a surrogate pair, before it).
    size_t byteOffset(size_t location) const;
    // What the delete key removes: the selection, else the composed character before the caret
    // (an emoji is 2 units). Nothing at the start of the text.
    std::optional<Range> backwardDeletionRange() const;

    // Focus for a text input: one already focused stays so; otherwise it must accept focus and
    // the delegate's should-begin (or should-end) must agree before the responder hands over.
    static bool becomeFirstResponder(View& input, const std::function<bool()>& shouldBegin);
    static bool resignFirstResponder(View& input, const std::function<bool()>& shouldEnd);

private:
    // A location known in both counts.
    struct Place {
        size_t units = 0;
        size_t bytes = 0;
    };
    // The place of a location, a cut surrogate pair counted before it; reads only from the
    // nearest place known, and remembers where it ended.
    Place placeOf(size_t location) const;
    void restartBlink();
    void stopBlink();

    std::string text_;
    size_t length_ = 0;
    // Whether the text is UTF-8 throughout: text set from code may not be until an edit.
    bool wellFormed_ = true;
    mutable Place known_;
    unsigned long revision_ = 0;
    bool editing_ = false;
    std::optional<Range> selection_;
    bool caretShown_ = false;
    std::shared_ptr<Timer> blink_;
};

} // namespace platform
