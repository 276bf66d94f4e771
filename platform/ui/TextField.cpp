/*
 * Turns keys, taps and focus changes into edits of one line of text, asking the delegate first and
 * telling listeners afterwards. Typed text and the delete key meet in replace, which asks
 * should-change, edits through the TextEditing member and sends EditingChanged; text set from code
 * goes round all this. That member also holds whether the field is editing, which follows focus
 * and decides whether keys count and which side views show. Delegates and actions may let go of
 * the field, so several methods hold a strong pointer to it while they call out.
 */
#include "platform/ui/TextField.h"

#include "platform/ui/ComposedCharacters.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

namespace platform {

TextField::TextField(Rect frame) : Control(frame) {}

void TextField::setText(const std::string& text) { editor_.setText(text); }

Color TextField::placeholderColor() const { return placeholderColor_.value_or(Color::rgb255(199, 199, 205)); }

// Shared by both ends: the slot is the member to fill. The old view leaves before the new one
// enters, and a null view just empties the slot.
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

Range TextField::selectedRange() const { return editor_.selectedRange(); }

void TextField::setSelectedRange(Range range) { editor_.setSelectedRange(range); }

// TextEditing checks this before it asks the delegate, so a disabled field refuses focus without a
// should-begin call.
bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::becomeFirstResponder()
{
    return TextEditing::becomeFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        // With no delegate, or one already gone, the answer is yes.
        return !delegate || delegate->textFieldShouldBeginEditing(*this);
    });
}

bool TextField::resignFirstResponder()
{
    return TextEditing::resignFirstResponder(*this, [this] {
        auto delegate = liveDelegate();
        return !delegate || delegate->textFieldShouldEndEditing(*this);
    });
}

void TextField::firstResponderChanged(bool isFirst)
{
    auto keep = weak_from_this().lock();
    // Comes first because the layout below and everyone told afterwards read editing() and must
    // see the new state.
    editor_.setEditing(isFirst);
    Keyboard::shared().focusChanged();
    layoutSubviews();
    sendActionsForControlEvents(isFirst ? EditingDidBegin : EditingDidEnd);
    // Looked up after the actions have run, so a delegate they replaced is not the one told.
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
    // A finger lifted outside the field leaves the focus as it was.
    if (bounds().contains(local))
        becomeFirstResponder();
}

// The delegate sees the text before the change; a refusal leaves the text alone and sends no
// event.
bool TextField::replace(Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldChangeCharactersInRange(*this, range, replacement))
        return false;
    editor_.replace(range, replacement);
    sendActionsForControlEvents(EditingChanged);
    return true;
}

void TextField::insertText(const std::string& text)
{
    auto keep = weak_from_this().lock();
    size_t start = 0;
    // Typing "ab\ncd" replaces with "ab", presses return, moves start to 3 and replaces with "cd".
    // Editing is checked on each round because a delegate or action may end it midway, and the
    // remaining text is then dropped.
    while (start <= text.size() && editor_.editing()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (end > start)
            replace(selectedRange(), text.substr(start, end - start));
        if (end == text.size())
            break;
        if (editor_.editing())
            pressReturn();
        start = end + 1;
    }
}

void TextField::pressReturn()
{
    if (enablesReturnKeyAutomatically_ && editor_.text().empty())
        return;
    // Screens that search on the return key look for it as a "\n" change; it is never typed in.
    if (auto delegate = liveDelegate())
        delegate->textFieldShouldChangeCharactersInRange(*this, selectedRange(), "\n");
    // A no from should-return ends it here: no event is sent and the keyboard stays.
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldReturn(*this))
        return;
    sendActionsForControlEvents(EditingDidEndOnExit);
    // As on the platform, the keyboard goes away when someone listens for did-end-on-exit.
    if (hasActionsForEvents(EditingDidEndOnExit))
        resignFirstResponder();
}

void TextField::deleteBackward()
{
    if (!editor_.editing())
        return;
    // At the start of the text with nothing selected there is no range, so the delegate is not
    // asked.
    if (const auto range = editor_.backwardDeletionRange())
        replace(*range, "");
}

void TextField::clearButtonTapped()
{
    auto keep = weak_from_this().lock();
    if (auto delegate = liveDelegate(); delegate && !delegate->textFieldShouldClear(*this))
        return;
    // setText tells no one, so the event is sent by hand. This path asks should-clear and not
    // should-change, and works whether or not the field is editing.
    editor_.setText("");
    sendActionsForControlEvents(EditingChanged);
}

// Two of the modes depend on editing, which is why a focus change lays the field out again.
bool TextField::showsSideView(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return editor_.editing();
    case TextFieldViewMode::UnlessEditing: return !editor_.editing();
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
        // In a field 200 wide and 30 high, a 20 by 20 icon lands at x = 180, y = 5.
        rightView_->setFrame(Rect(bounds().width() - f.width(), (bounds().height() - f.height()) / 2, f.width(), f.height()));
        rightView_->setHidden(!showsSideView(rightViewMode_));
    }
}

// The offered size is ignored. A side view adds its width only while its mode shows it.
Size TextField::sizeThatFits(Size) const
{
    const auto& measure = TextMeasure::current();
    const std::string& text = editor_.text();
    double width = measure.width(text.empty() ? placeholder_ : text, font_);
    if (leftView_ && showsSideView(leftViewMode_))
        width += leftView_->frame().width();
    if (rightView_ && showsSideView(rightViewMode_))
        width += rightView_->frame().width();
    // The rounded border adds padding around the text line.
    const double padding = borderStyle_ == TextBorderStyle::RoundedRect ? 14 : 0;
    // A text 80.3 wide with a line height of 20 gives 95 by 27 with the rounded border.
    return {std::ceil(width + padding), std::ceil(measure.lineHeight(font_) + padding / 2)};
}

std::string TextField::shownText() const
{
    if (!secure_)
        return editor_.text();
    std::string dots;
    // The split runs once, in the loop's first part, and only its count is used.
    for (size_t i = 0, n = composed::split(editor_.text()).size(); i < n; ++i)
        dots += "•";
    return dots;
}

void TextField::describe(std::vector<std::string>& properties) const
{
    if (!editor_.text().empty())
        properties.push_back("text=" + describe::quoted(shownText()));
    if (!placeholder_.empty())
        properties.push_back("placeholder=" + describe::quoted(placeholder_));
    // The font is always listed, while the other entries appear only when set.
    properties.push_back(describe::font(font_));
    if (secure_)
        properties.push_back("secure");
    if (editor_.editing())
        properties.push_back("editing");
    Control::describe(properties);
}

} // namespace platform
