#include "platform/ui/TextView.h"

#include "platform/ui/Describe.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kInsetVertical = 8;
constexpr double kInsetHorizontal = 5;
} // namespace

TextView::TextView(Rect frame) : View(frame) {}

void TextView::setText(const std::string& text) { editor_.setText(text); }

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

Range TextView::selectedRange() const { return editor_.selectedRange(); }

bool TextView::takeTap(Point, View&)
{
    return editable_ && (isFirstResponder() || becomeFirstResponder());
}

bool TextView::becomeFirstResponder()
{
    return TextEditing::becomeFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        return !delegate || delegate->textViewShouldBeginEditing(*this);
    });
}

bool TextView::resignFirstResponder()
{
    return TextEditing::resignFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        return !delegate || delegate->textViewShouldEndEditing(*this);
    });
}

void TextView::firstResponderChanged(bool isFirst)
{
    auto keep = weak_from_this().lock();
    editor_.setEditing(isFirst);
    Keyboard::shared().focusChanged();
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
    editor_.replace(range, replacement);
    if (auto delegate = liveDelegate())
        delegate->textViewDidChange(*this);
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!editor_.editing() || text.empty())
        return;
    if (text == "\n" && enablesReturnKeyAutomatically_ && editor_.text().empty())
        return;
    replace(selectedRange(), text);
}

void TextView::deleteBackward()
{
    if (!editor_.editing())
        return;
    if (const auto range = editor_.backwardDeletionRange())
        replace(*range, "");
}

Size TextView::sizeThatFits(Size size) const
{
    const auto& measure = TextMeasure::current();
    const double available = size.width > 0 ? std::max(0.0, size.width - 2 * kInsetHorizontal) : TextMeasure::unlimited;
    Size text = measure.boundingSize(editor_.text(), font_, available);
    // An empty editor still holds its caret's line.
    text.height = std::max(text.height, measure.lineHeight(font_));
    const double width = size.width > 0 ? size.width : text.width + 2 * kInsetHorizontal;
    return {std::ceil(width), std::ceil(text.height + 2 * kInsetVertical)};
}

void TextView::describe(std::vector<std::string>& properties) const
{
    properties.push_back("text=" + describe::quoted(editor_.text()));
    properties.push_back(describe::font(font_));
    if (!(textColor_ == Color::blackColor()))
        properties.push_back("color=" + textColor_.hexDescription());
    if (!editable_)
        properties.push_back("readonly");
    if (editor_.editing())
        properties.push_back("editing");
}

} // namespace platform
