#include "platform/ui/TextView.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Describe.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kInsetVertical = 8;
constexpr double kInsetHorizontal = 5;
} // namespace

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setText(const std::string& text)
{
    text_ = text;
    selection_.reset();
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

Range TextView::selectedRange() const
{
    const size_t length = utf16Length(text_);
    if (!selection_)
        return {length, 0};
    const size_t location = std::min(selection_->location, length);
    return {location, std::min(selection_->length, length - location)};
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textViewShouldBeginEditing(*this))
        return false;
    return Responder::becomeFirstResponder();
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textViewShouldEndEditing(*this))
        return false;
    return Responder::resignFirstResponder();
}

void TextView::firstResponderChanged(bool isFirst)
{
    auto keep = weak_from_this().lock();
    editing_ = isFirst;
    if (auto delegate = liveDelegate()) {
        if (isFirst)
            delegate->textViewDidBeginEditing(*this);
        else
            delegate->textViewDidEndEditing(*this);
    }
}

bool TextView::replace(Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textViewShouldChangeTextInRange(*this, range, replacement))
        return false;
    const std::string before = utf16Prefix(text_, range.location);
    const std::string after = utf16Substring(text_, range.end(), std::string::npos);
    text_ = before + replacement + after;
    if (selection_)
        selection_ = Range{range.location + utf16Length(replacement), 0};
    if (auto delegate = liveDelegate())
        delegate->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!editing_ || text.empty())
        return;
    if (text == "\n" && enablesReturnKeyAutomatically_ && text_.empty())
        return;
    replace(selectedRange(), text);
}

void TextView::deleteBackward()
{
    if (!editing_)
        return;
    const Range selection = selectedRange();
    if (selection.length > 0) {
        replace(selection, "");
        return;
    }
    if (selection.location == 0)
        return;
    const std::string before = utf16Prefix(text_, selection.location);
    const size_t bytes = composed::lastLength(before);
    const size_t units = utf16Length(std::string_view(before).substr(before.size() - bytes));
    replace({selection.location - units, units}, "");
}

Size TextView::sizeThatFits(Size size) const
{
    const auto& measure = TextMeasure::current();
    const double available = size.width > 0 ? std::max(0.0, size.width - 2 * kInsetHorizontal) : TextMeasure::unlimited;
    Size text = measure.boundingSize(text_, font_, available);
    // An empty editor still holds its caret's line.
    text.height = std::max(text.height, measure.lineHeight(font_));
    const double width = size.width > 0 ? size.width : text.width + 2 * kInsetHorizontal;
    return {std::ceil(width), std::ceil(text.height + 2 * kInsetVertical)};
}

void TextView::describe(std::vector<std::string>& properties) const
{
    properties.push_back("text=" + describe::quoted(text_));
    properties.push_back(describe::font(font_));
    if (!(textColor_ == Color::blackColor()))
        properties.push_back("color=" + textColor_.hexDescription());
    if (!editable_)
        properties.push_back("readonly");
    if (editing_)
        properties.push_back("editing");
}

} // namespace platform
