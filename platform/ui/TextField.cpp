#include "platform/ui/TextField.h"

#include "platform/foundation/Text.h"
#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Describe.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(const std::string& text)
{
    text_ = text;
    selection_.reset();
}

Color TextField::placeholderColor() const { return placeholderColor_.value_or(Color::rgb255(199, 199, 205)); }

void TextField::setSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view)
{
    if (slot == view)
        return;
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    layoutSubviews();
}

void TextField::setLeftView(std::shared_ptr<View> view) { setSideView(leftView_, std::move(view)); }

void TextField::setRightView(std::shared_ptr<View> view) { setSideView(rightView_, std::move(view)); }

void TextField::setLeftViewMode(TextFieldViewMode mode)
{
    leftViewMode_ = mode;
    layoutSubviews();
}

void TextField::setRightViewMode(TextFieldViewMode mode)
{
    rightViewMode_ = mode;
    layoutSubviews();
}

Range TextField::selectedRange() const
{
    const size_t length = utf16Length(text_);
    if (!selection_)
        return {length, 0};
    const size_t location = std::min(selection_->location, length);
    return {location, std::min(selection_->length, length - location)};
}

void TextField::setSelectedRange(Range range) { selection_ = range; }

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldBeginEditing(*this))
        return false;
    return Responder::becomeFirstResponder();
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldEndEditing(*this))
        return false;
    return Responder::resignFirstResponder();
}

void TextField::firstResponderChanged(bool isFirst)
{
    auto keep = weak_from_this().lock();
    editing_ = isFirst;
    layoutSubviews();
    sendActionsForControlEvents(isFirst ? EditingDidBegin : EditingDidEnd);
    if (auto delegate = liveDelegate()) {
        if (isFirst)
            delegate->textFieldDidBeginEditing(*this);
        else
            delegate->textFieldDidEndEditing(*this);
    }
}

void TextField::stateChanged()
{
    // A field switched off stops taking input.
    if (!isEnabled() && isFirstResponder())
        resignFirstResponder();
}

void TextField::endTracking(Point local)
{
    if (bounds().contains(local))
        becomeFirstResponder();
}

bool TextField::replace(Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldChangeCharactersInRange(*this, range, replacement))
        return false;
    const std::string before = utf16Prefix(text_, range.location);
    const std::string after = utf16Substring(text_, range.end(), std::string::npos);
    text_ = before + replacement + after;
    if (selection_)
        selection_ = Range{range.location + utf16Length(replacement), 0};
    sendActionsForControlEvents(EditingChanged);
    return true;
}

void TextField::insertText(const std::string& text)
{
    auto keep = weak_from_this().lock();
    size_t start = 0;
    while (start <= text.size() && editing_) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            replace(selectedRange(), text.substr(start, end - start));
        if (end == text.size())
            break;
        if (editing_)
            pressReturn();
        start = end + 1;
    }
}

void TextField::pressReturn()
{
    if (enablesReturnKeyAutomatically_ && text_.empty())
        return;
    // Screens that search on the return key look for it as a "\n" change; it is never typed in.
    if (auto delegate = liveDelegate())
        delegate->textFieldShouldChangeCharactersInRange(*this, selectedRange(), "\n");
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActionsForControlEvents(EditingDidEndOnExit);
    // As on the platform, the keyboard goes away when someone listens for did-end-on-exit.
    if (hasActionsForEvents(EditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::deleteBackward()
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

void TextField::clearButtonTapped()
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    text_.clear();
    selection_.reset();
    sendActionsForControlEvents(EditingChanged);
}

bool TextField::showsSideView(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    default: return false;
    }
}

void TextField::layoutSubviews()
{
    // Side views keep their size, centred vertically at either end.
    if (leftView_) {
        const Rect f = leftView_->frame();
        leftView_->setFrame(Rect(0, (bounds().height() - f.height()) / 2, f.width(), f.height()));
        leftView_->setHidden(!showsSideView(leftViewMode_));
    }
    if (rightView_) {
        const Rect f = rightView_->frame();
        rightView_->setFrame(Rect(bounds().width() - f.width(), (bounds().height() - f.height()) / 2, f.width(), f.height()));
        rightView_->setHidden(!showsSideView(rightViewMode_));
    }
}

Size TextField::sizeThatFits(Size) const
{
    const auto& measure = TextMeasure::current();
    double width = measure.width(text_.empty() ? placeholder_ : text_, font_);
    if (leftView_ && showsSideView(leftViewMode_))
        width += leftView_->frame().width();
    if (rightView_ && showsSideView(rightViewMode_))
        width += rightView_->frame().width();
    // The rounded border adds padding around the text line.
    const double padding = borderStyle_ == TextBorderStyle::RoundedRect ? 14 : 0;
    return {std::ceil(width + padding), std::ceil(measure.lineHeight(font_) + padding / 2)};
}

void TextField::describe(std::vector<std::string>& properties) const
{
    if (!text_.empty()) {
        // A password never shows in a dump: one dot per composed character.
        std::string shown = text_;
        if (secure_) {
            shown.clear();
            for (size_t i = 0, n = composed::split(text_).size(); i < n; ++i)
                shown += "•";
        }
        properties.push_back("text=" + describe::quoted(shown));
    }
    if (!placeholder_.empty())
        properties.push_back("placeholder=" + describe::quoted(placeholder_));
    properties.push_back(describe::font(font_));
    if (secure_)
        properties.push_back("secure");
    if (editing_)
        properties.push_back("editing");
    Control::describe(properties);
}

} // namespace platform
