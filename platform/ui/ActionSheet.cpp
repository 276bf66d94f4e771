/*
 * Shows a list of buttons over a window or root view and reports the choice to a delegate. Until
 * showInView the buttons are mere titles with indices; showing builds the real views at the host's
 * size and enters the sheet in a list of shown sheets. Button and shade taps go through clicked,
 * other cancellation through cancel, and both end in dismissWithClickedButtonIndex, which closes
 * the sheet between two delegate calls. A sheet must be owned by a shared_ptr, since it takes
 * strong references to itself.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double margin = 8;
constexpr double sheetButtonHeight = 57;

// These strong references keep a shown sheet alive even if its creator drops it.
std::vector<std::shared_ptr<ActionSheet>>& shownSheets()
{
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    return sheets;
}

View& rootOf(View& view)
{
    View* root = &view;
    while (auto parent = root->superview())
        root = parent.get();
    return *root;
}

} // namespace

ActionSheet::ActionSheet()
{
    setBackgroundColor(Color::white(0, 0.4));
}

std::shared_ptr<ActionSheet> ActionSheet::initWithTitleDelegateCancelButtonTitleDestructiveButtonTitleOtherButtonTitles(
    const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate, const std::string& cancelButtonTitle,
    const std::string& destructiveButtonTitle, const std::vector<std::string>& otherButtonTitles)
{
    auto sheet = std::make_shared<ActionSheet>();
    sheet->title_ = title;
    sheet->delegate_ = std::move(delegate);
    // The order of adding fixes the indices: with "Delete", then "Copy" and "Share", then
    // "Cancel", they are 0, 1 and 2, and 3. An empty destructive or cancel title adds no button.
    if (!destructiveButtonTitle.empty())
        sheet->destructiveButtonIndex_ = sheet->addButtonWithTitle(destructiveButtonTitle);
    for (auto& other : otherButtonTitles)
        sheet->addButtonWithTitle(other);
    if (!cancelButtonTitle.empty())
        sheet->cancelButtonIndex_ = sheet->addButtonWithTitle(cancelButtonTitle);
    return sheet;
}

int ActionSheet::addButtonWithTitle(const std::string& title)
{
    buttonTitles_.push_back(title);
    return int(buttonTitles_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index < 0 || size_t(index) >= buttonTitles_.size())
        return {};
    return buttonTitles_[size_t(index)];
}

int ActionSheet::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex_ && i != destructiveButtonIndex_)
            return i;
    }
    return -1;
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int index) const
{
    // The buttons of the last showing remain in the vector after closing, so visibility is checked
    // as well as the range.
    if (!visible_ || index < 0 || size_t(index) >= buttons_.size())
        return nullptr;
    return buttons_[size_t(index)];
}

void ActionSheet::build()
{
    // Iterates over a copy, because removing a child changes the list of subviews. Clearing them
    // lets a sheet be shown again without its old views.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews()))
        child->removeFromSuperview();
    const Rect b = bounds();
    const double width = b.width() - 2 * margin;

    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(buttonTitles_[size_t(i)]);
        button->setTitleColor(i == destructiveButtonIndex_ ? Color::rgb255(255, 59, 48) : Color::rgb255(0, 122, 255));
        button->setBackgroundColor(Color::white(0.97, 1));
        if (i == cancelButtonIndex_)
            button->titleLabel()->setFont(Font::boldSystemFont(20));
        // The sheet owns the button and the button owns this handler; a strong pointer here would
        // close the circle and keep the sheet alive for good.
        std::weak_ptr<View> weakSelf = weak_from_this();
        button->addTarget(this, [weakSelf, i](Control&) {
            if (auto self = std::static_pointer_cast<ActionSheet>(weakSelf.lock()))
                self->clicked(i);
        }, TouchUpInside);
        buttons_.push_back(button);
    }

    // From the top of the panel: title, the destructive and other buttons, then, apart, cancel.
    auto panel = std::make_shared<View>();
    panel->layer().cornerRadius = 13;
    double y = 0;
    if (!title_.empty()) {
        auto label = std::make_shared<Label>();
        label->setText(title_);
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::rgb255(143, 143, 143));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        // Text 40 high gives 68, with 14 above and below; shorter titles still get 44.
        const double height = std::max(44.0, label->sizeThatFits({width - 32, 0}).height + 28);
        label->setFrame(Rect(16, 0, width - 32, height));
        panel->addSubview(label);
        y = height;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex_)
            continue;
        buttons_[size_t(i)]->setFrame(Rect(0, y, width, sheetButtonHeight));
        panel->addSubview(buttons_[size_t(i)]);
        y += sheetButtonHeight;
    }
    panel->setBackgroundColor(Color::white(0.97, 1));
    // Laid out upwards from the bottom edge. With a height of 600, cancel takes 535 to 592 and the
    // panel ends at 527; a title of 44 and two buttons make it 158 high, so it starts at 369.
    double bottom = b.height() - margin;
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) {
        auto& cancelButton = buttons_[size_t(cancelButtonIndex_)];
        cancelButton->setFrame(Rect(margin, bottom - sheetButtonHeight, width, sheetButtonHeight));
        cancelButton->layer().cornerRadius = 13;
        bottom -= sheetButtonHeight + margin;
        addSubview(cancelButton);
    }
    panel->setFrame(Rect(margin, bottom - y, width, y));
    insertSubviewAtIndex(panel, 0);
}

void ActionSheet::showInView(View& view)
{
    if (visible_)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate())
        d->willPresentActionSheet(*this);
    // A view outside any window still gets a host: its topmost ancestor, or itself.
    View& host = view.window() ? static_cast<View&>(*view.window()) : rootOf(view);
    setFrame(host.bounds());
    visible_ = true;
    build();
    host.addSubview(self);
    shownSheets().push_back(self);
    if (auto d = delegate())
        d->didPresentActionSheet(*this);
}

bool ActionSheet::takeTap(Point, View& touchedView)
{
    // Only the shade itself: taps on the panel's gaps do nothing.
    if (&touchedView != this || !visible_)
        return false;
    // Without a cancel button the tap is still taken, but the sheet stays open.
    if (cancelButtonIndex_ >= 0)
        clicked(cancelButtonIndex_);
    return true;
}

void ActionSheet::clicked(int buttonIndex)
{
    // The delegate call or the dismissal may drop the last other reference to the sheet, which
    // must live until this method returns.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->actionSheetClickedButtonAtIndex(*this, buttonIndex);
    // If the delegate has already dismissed the sheet in its click callback, this call finds it
    // invisible and does nothing.
    dismissWithClickedButtonIndex(buttonIndex, true);
}

void ActionSheet::cancel()
{
    if (!visible_)
        return;
    auto keep = shared_from_this();
    // Told as a cancellation, not as a click; the dismissal calls then carry the cancel index.
    if (auto d = delegate())
        d->actionSheetCancel(*this);
    dismissWithClickedButtonIndex(cancelButtonIndex_, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!visible_)
        return;
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
    // Closed before the last callback, so the delegate finds the sheet invisible and can show it
    // again from there.
    close();
    if (auto d = delegate())
        d->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

void ActionSheet::close()
{
    visible_ = false;
    removeFromSuperview();
    std::erase_if(shownSheets(), [this](auto& sheet) { return sheet.get() == this; });
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets()
{
    return shownSheets();
}

void ActionSheet::resetForTesting()
{
    // Works on a copy, since each close erases from the list. The delegates are not told.
    auto sheets = shownSheets();
    for (auto& sheet : sheets)
        sheet->close();
}

} // namespace platform
