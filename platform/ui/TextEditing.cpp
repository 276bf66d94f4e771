#include "platform/ui/TextEditing.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

TextEditing::~TextEditing() { stopBlink(); }

void TextEditing::setText(const std::string& text)
{
    text_ = text;
    selection_.reset();
    restartBlink();
}

void TextEditing::setEditing(bool editing)
{
    editing_ = editing;
    if (editing)
        restartBlink();
    else
        stopBlink();
}

void TextEditing::setSelectedRange(Range range)
{
    selection_ = range;
    restartBlink();
}

void TextEditing::restartBlink()
{
    if (!editing_)
        return;
    stopBlink();
    caretShown_ = true;
    blink_ = RunLoop::main().scheduleTimer(kCaretBlinkInterval, true, [this](Timer&) { caretShown_ = !caretShown_; });
}

void TextEditing::stopBlink()
{
    caretShown_ = false;
    if (blink_)
        blink_->invalidate();
    blink_.reset();
}

Range TextEditing::selectedRange() const
{
    const size_t length = utf16Length(text_);
    if (!selection_)
        return {length, 0};
    const size_t location = std::min(selection_->location, length);
    return {location, std::min(selection_->length, length - location)};
}

void TextEditing::replace(Range range, const std::string& replacement)
{
    const std::string before = utf16Prefix(text_, range.location);
    const std::string after = utf16Substring(text_, range.end(), std::string::npos);
    text_ = before + replacement + after;
    if (selection_)
        selection_ = Range{range.location + utf16Length(replacement), 0};
    restartBlink();
}

std::optional<Range> TextEditing::backwardDeletionRange() const
{
    const Range selection = selectedRange();
    if (selection.length > 0)
        return selection;
    if (selection.location == 0)
        return std::nullopt;
    const std::string before = utf16Prefix(text_, selection.location);
    const size_t bytes = composed::lastLength(before);
    const size_t units = utf16Length(std::string_view(before).substr(before.size() - bytes));
    return Range{selection.location - units, units};
}

bool TextEditing::becomeFirstResponder(View& input, const std::function<bool()>& shouldBegin)
{
    if (input.isFirstResponder())
        return true;
    if (!input.canBecomeFirstResponder())
        return false;
    // The delegate may let go of the input while it answers.
    auto keep = input.weak_from_this().lock();
    if (!shouldBegin())
        return false;
    return input.Responder::becomeFirstResponder();
}

bool TextEditing::resignFirstResponder(View& input, const std::function<bool()>& shouldEnd)
{
    if (!input.isFirstResponder())
        return true;
    auto keep = input.weak_from_this().lock();
    if (!shouldEnd())
        return false;
    return input.Responder::resignFirstResponder();
}

} // namespace platform
