/*
 * Builds the search bar from a background, a text field and a cancel button, and passes on what
 * happens in them. Editing questions and the return key arrive through the nested field delegate,
 * while text changes and cancel taps arrive through control targets that lead to textChanged and
 * cancelTapped. The bar's delegate is told first and then the observer, for the events the
 * observer has a slot for. Layout shares the width between field and button.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Font.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextFieldDelegate.h"

namespace platform {

// Hands the field's events to the bar. The bar owns it, so it never outlives the bar.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar& bar) : bar_(bar) {}

    bool textFieldShouldBeginEditing(TextField&) override
    {
        auto delegate = bar_.delegate();
        // Without a delegate, or once it is gone, editing is allowed.
        return !delegate || delegate->searchBarShouldBeginEditing(bar_);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto delegate = bar_.delegate())
            delegate->searchBarTextDidBeginEditing(bar_);
        // Each observer slot may be left empty, and calling an empty std::function throws, hence
        // the test.
        if (bar_.observer_.didBeginEditing)
            bar_.observer_.didBeginEditing();
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        auto delegate = bar_.delegate();
        return !delegate || delegate->searchBarShouldEndEditing(bar_);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto delegate = bar_.delegate())
            delegate->searchBarTextDidEndEditing(bar_);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto delegate = bar_.delegate())
            delegate->searchBarSearchButtonClicked(bar_);
        // False with or without a delegate: the search key does nothing here beyond telling the
        // delegate.
        return false;
    }

    SearchBar& bar() { return bar_; }

private:
    SearchBar& bar_;
};

// A 320 by 44 frame puts the field at 8, 8 with size 304 by 28. The field delegate only stores the
// reference to the bar, so handing it over during construction is fine.
SearchBar::SearchBar(Rect frame)
    : View(frame)
    , background_(std::make_shared<SearchBarBackground>(Rect(0, 0, frame.width(), frame.height())))
    , field_(std::make_shared<SearchBarTextField>(Rect(8, 8, frame.width() - 16, frame.height() - 16)))
    , cancelButton_(std::make_shared<Button>())
    , fieldDelegate_(std::make_shared<FieldDelegate>(*this))
{
    setBackgroundColor(Color::rgb255(201, 201, 206));
    background_->setBackgroundColor(Color::rgb255(201, 201, 206));
    // Added first so that it lies behind the field and the button.
    addSubview(background_);

    field_->setBackgroundColor(Color::whiteColor());
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->layer().cornerRadius = 5;
    field_->setFont(Font::systemFont(14));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setDelegate(fieldDelegate_);
    // The handlers hold the field delegate weakly: should the field or button outlive the bar, the
    // lock fails and the dangling bar reference isn't touched.
    std::weak_ptr<FieldDelegate> weak = fieldDelegate_;
    field_->addTarget(fieldDelegate_.get(), [weak](Control&) {
        if (auto alive = weak.lock())
            alive->bar().textChanged();
    }, Control::EditingChanged);
    addSubview(field_);

    cancelButton_->setTitle("取消");
    cancelButton_->setTitleColor(Color::rgb255(0, 122, 255));
    cancelButton_->titleLabel()->setFont(Font::systemFont(16));
    cancelButton_->setHidden(true);
    cancelButton_->addTarget(fieldDelegate_.get(), [weak](Control&) {
        if (auto alive = weak.lock())
            alive->bar().cancelTapped();
    }, Control::TouchUpInside);
    addSubview(cancelButton_);
}

std::string SearchBar::text() const { return field_->text(); }
void SearchBar::setText(const std::string& text) { field_->setText(text); }
std::string SearchBar::placeholder() const { return field_->placeholder(); }
void SearchBar::setPlaceholder(const std::string& placeholder) { field_->setPlaceholder(placeholder); }

void SearchBar::setShowsCancelButtonAnimated(bool shows, bool animated)
{
    showsCancelButton_ = shows;
    cancelButton_->setHidden(!shows);
    // The field's width depends on the flag, so it has to be laid out again.
    setNeedsLayout();
}

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }
bool SearchBar::resignFirstResponder() { return field_->resignFirstResponder(); }
bool SearchBar::isEditingText() const { return field_->isFirstResponder(); }

void SearchBar::textChanged()
{
    // Copied once, so the observer gets the same text as the delegate even if the delegate changes
    // the field meanwhile.
    const std::string text = field_->text();
    if (auto delegate = this->delegate())
        delegate->searchBarTextDidChange(*this, text);
    if (observer_.textDidChange)
        observer_.textDidChange(text);
}

void SearchBar::cancelTapped()
{
    if (auto delegate = this->delegate())
        delegate->searchBarCancelButtonClicked(*this);
    if (observer_.cancelClicked)
        observer_.cancelClicked();
}

void SearchBar::layoutSubviews()
{
    View::layoutSubviews();
    const Rect bounds = this->bounds();
    background_->setFrame(bounds);
    cancelButton_->setFrame(Rect(bounds.width() - kCancelWidth, 0, kCancelWidth, bounds.height()));
    // The field keeps where it starts and how high it is (a restyled bar sets them); the cancel
    // button only takes room at its right.
    Rect field = field_->frame();
    // In a 320 wide bar with the field at x = 8, the right edge is 312 (width 304), mirroring the
    // left margin; with the cancel button it is 260 (width 252).
    const double right = showsCancelButton_ ? bounds.width() - kCancelWidth : bounds.width() - field.x();
    // A bar too narrow for both, say 50 wide with the button shown, would give a negative width,
    // so it stops at 0.
    field.size.width = std::max(0.0, right - field.x());
    field_->setFrame(field);
}

} // namespace platform
