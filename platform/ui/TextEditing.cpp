/*
 * Edits text held as UTF-8 bytes while callers give locations in UTF-16 units. Ranges are clamped
 * to the text, turned into byte places by placeOf and spliced by replace, which updates the
 * length, the remembered place and the revision together. Edits and caret moves also restart the
 * blink timer, which runs only while editing. The two focus functions at the end use none of this
 * state and serve the input view passed to them.
 */
#include "platform/ui/TextEditing.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

TextEditing::~TextEditing() { stopBlink(); }

namespace {

bool isWellFormed(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        size_t length = 0;
        // A bad byte also decodes to U+FFFD, so the length tells them apart: a real U+FFFD takes
        // three bytes in UTF-8.
        if (composed::decode(text, i, length) == 0xFFFD && length == 1)
            return false;
        i += length;
    }
    return true;
}

} // namespace

void TextEditing::setText(const std::string& text)
{
    text_ = text;
    length_ = utf16Length(text_);
    wellFormed_ = isWellFormed(text_);
    // The remembered place counts bytes of the old text, so it goes back to the start.
    known_ = {};
    ++revision_;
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
    // Must follow stopBlink, which turns the caret off; the other way round, each restart would
    // begin dark.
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
    if (!selection_)
        return {length_, 0};
    // With 5 units of text, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    const size_t location = std::min(selection_->location, length_);
    return {location, std::min(selection_->length, length_ - location)};
}

TextEditing::Place TextEditing::placeOf(size_t location) const
{
    location = std::min(location, length_);
    const Place end{length_, text_.size()};
    if (location == length_)
        return end;
    const std::string_view text = text_;
    // From the start, or, in a text that is UTF-8 throughout, from the nearest place known.
    Place from;
    // The step back below finds character starts by skipping continuation bytes, which works only
    // in valid UTF-8.
    if (wellFormed_) {
        const auto distance = [location](const Place& place) {
            return place.units > location ? place.units - location : location - place.units;
        };
        Place nearest = from;
        for (const Place& place : {known_, end}) {
            if (distance(place) < distance(nearest))
                nearest = place;
        }
        from = nearest;
        if (nearest.units > location) {
            // Back to a character's first byte far enough before the location: a UTF-16 unit
            // takes at most three bytes.
            size_t bytes = nearest.bytes - std::min(nearest.bytes, 3 * (nearest.units - location));
            while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
                --bytes;
            // In ASCII text with the nearest place at 10 and the location at 8, this starts at
            // byte 10 - 6 = 4, unit 4, and the walk below goes forward to 8.
            from = {nearest.units - utf16Length(text.substr(bytes, nearest.bytes - bytes)), bytes};
        }
    }
    const size_t bytes = from.bytes + utf16ByteOffset(text.substr(from.bytes), location - from.units);
    // The units are counted again because a location inside a surrogate pair stops before the
    // pair, one unit short.
    known_ = {from.units + utf16Length(text.substr(from.bytes, bytes - from.bytes)), bytes};
    return known_;
}

size_t TextEditing::byteOffset(size_t location) const { return placeOf(location).bytes; }

TextEditing::Change TextEditing::replace(Range range, const std::string& replacement)
{
    std::optional<size_t> wholeText;
    if (!wellFormed_) {
        // As everywhere the text is counted in UTF-16 units, a byte that is not UTF-8 is U+FFFD.
        wholeText = text_.size();
        text_ = fromUtf16(toUtf16(text_));
        wellFormed_ = true;
        known_ = {};
    }
    const size_t location = std::min(range.location, length_);
    const size_t end = location + std::min(range.length, length_ - location);
    const Place from = placeOf(location);
    Place to = placeOf(end);
    // For a lone emoji and the range {0, 1}, the end comes back as {0, 0} and becomes {2, 4}.
    if (to.units < end) {
        // The range ends inside a surrogate pair, which goes with it.
        to = {to.units + 2, to.bytes + 4};
    }
    const size_t units = utf16Length(replacement);
    text_.replace(from.bytes, to.bytes - from.bytes, replacement);
    length_ = length_ - (to.units - from.units) + units;
    // The text around the edit is valid UTF-8 by now, so the replacement alone decides.
    wellFormed_ = isWellFormed(replacement);
    known_ = {from.units + units, from.bytes + replacement.size()};
    ++revision_;
    if (selection_)
        selection_ = Range{range.location + units, 0};
    restartBlink();
    // The conversion may have changed bytes outside the range, so offsets into the old text would
    // not match.
    if (wholeText)
        return {0, *wholeText, text_.size()};
    return {from.bytes, to.bytes - from.bytes, replacement.size()};
}

std::optional<Range> TextEditing::backwardDeletionRange() const
{
    const Range selection = selectedRange();
    if (selection.length > 0)
        return selection;
    if (selection.location == 0)
        return std::nullopt;
    const std::string_view before = std::string_view(text_).substr(0, byteOffset(selection.location));
    // After "a" and a simple emoji the caret is at 3 with 5 bytes before it; the last character
    // takes 4 bytes, 2 units, giving {1, 2}.
    const size_t bytes = composed::lastLength(before);
    const size_t units = utf16Length(before.substr(before.size() - bytes));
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
    // The qualified call skips the input's own override, which may lead back here and would then
    // never end.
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
