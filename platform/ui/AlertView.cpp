/*
 * Builds a modal panel from stored titles, fields and buttons, and runs it from show() to close().
 * Nothing is laid out until show(), which calls build(), adds the alert to the key window if there
 * is one, and puts it in the shared list that keeps it alive. A tap goes through clicked() to
 * dismissWithClickedButtonIndex(), which closes the alert between the will and did calls. Titles
 * or buttons changed while it is shown appear only at the next show().
 */
#include "platform/ui/AlertView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double panelWidth = 270;
constexpr double padding = 16;
constexpr double alertButtonHeight = 44;
constexpr double fieldHeight = 30;

std::vector<std::shared_ptr<AlertView>>& shownAlerts()
{
    static std::vector<std::shared_ptr<AlertView>> alerts;
    return alerts;
}

std::shared_ptr<Label> makeLabel(const std::string& text, Font font, double y)
{
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(font);
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    // The width is fixed at 270 - 32 = 238 points, so only the height comes from the measurement;
    // build() places the next item from the resulting bottom edge.
    const Size fit = label->sizeThatFits({panelWidth - 2 * padding, 0});
    label->setFrame(Rect(padding, y, panelWidth - 2 * padding, fit.height));
    return label;
}

} // namespace

AlertView::AlertView() : View(Screen::main().bounds())
{
    setBackgroundColor(Color::white(0, 0.4));
}

std::shared_ptr<AlertView> AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles(
    const std::string& title, const std::string& message, std::weak_ptr<AlertViewDelegate> delegate,
    const std::string& cancelButtonTitle, const std::vector<std::string>& otherButtonTitles)
{
    auto alert = std::make_shared<AlertView>();
    alert->title_ = title;
    alert->message_ = message;
    alert->delegate_ = std::move(delegate);
    // Added before the others so that it gets index 0. An empty title means no cancel button, and
    // the others then start at 0.
    if (!cancelButtonTitle.empty())
        alert->cancelButtonIndex_ = alert->addButtonWithTitle(cancelButtonTitle);
    for (auto& other : otherButtonTitles)
        alert->addButtonWithTitle(other);
    return alert;
}

int AlertView::addButtonWithTitle(const std::string& title)
{
    buttonTitles_.push_back(title);
    return int(buttonTitles_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    if (index < 0 || size_t(index) >= buttonTitles_.size())
        return {};
    return buttonTitles_[size_t(index)];
}

int AlertView::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex_)
            return i;
    }
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    style_ = style;
    // Fields are made here rather than in build(), so a caller can fill them before show().
    // Setting a style, even the same one, discards the earlier fields and their text.
    textFields_.clear();
    auto field = [](bool secure) {
        auto f = std::make_shared<TextField>(Rect(0, 0, panelWidth - 2 * padding, fieldHeight));
        f->setBorderStyle(TextBorderStyle::Line);
        f->setFont(Font::systemFont(13));
        f->setSecureTextEntry(secure);
        return f;
    };
    switch (style) {
    case AlertViewStyle::Default: break;
    case AlertViewStyle::SecureTextInput: textFields_.push_back(field(true)); break;
    case AlertViewStyle::PlainTextInput: textFields_.push_back(field(false)); break;
    case AlertViewStyle::LoginAndPasswordInput:
        textFields_.push_back(field(false));
        textFields_.push_back(field(true));
        break;
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const
{
    if (index < 0 || size_t(index) >= textFields_.size())
        return nullptr;
    return textFields_[size_t(index)];
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const
{
    // buttons_ keeps its contents after closing, so visible_ is what stops a closed alert from
    // handing them out.
    if (!visible_ || index < 0 || size_t(index) >= buttons_.size())
        return nullptr;
    return buttons_[size_t(index)];
}

void AlertView::build()
{
    // Loops over a copy, since each removal changes the child list. Clearing first lets an alert
    // be shown again without a second panel.
    for (auto& child : std::vector<std::shared_ptr<View>>(subviews()))
        child->removeFromSuperview();
    auto panel = std::make_shared<View>();
    panel->setBackgroundColor(Color::white(0.97, 1));
    panel->layer().cornerRadius = 12;
    double y = padding + 4;
    if (!title_.empty()) {
        auto title = makeLabel(title_, Font::boldSystemFont(17), y);
        panel->addSubview(title);
        y = title->frame().maxY() + 4;
    }
    if (!message_.empty()) {
        auto message = makeLabel(message_, Font::systemFont(13), y);
        panel->addSubview(message);
        y = message->frame().maxY() + 4;
    }
    for (auto& field : textFields_) {
        field->setFrame(Rect(padding, y + 4, panelWidth - 2 * padding, fieldHeight));
        panel->addSubview(field);
        y = field->frame().maxY();
    }
    y += padding;

    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<Button>();
        button->setTitle(buttonTitles_[size_t(i)]);
        button->setTitleColor(Color::rgb255(0, 122, 255));
        if (i == cancelButtonIndex_)
            button->titleLabel()->setFont(Font::boldSystemFont(17));
        // A strong pointer here would form a cycle, alert to button to handler to alert, and the
        // alert would not be freed.
        std::weak_ptr<View> weakSelf = weak_from_this();
        button->addTarget(this, [weakSelf, i](Control&) {
            if (auto self = std::static_pointer_cast<AlertView>(weakSelf.lock()))
                self->clicked(i);
        }, TouchUpInside);
        buttons_.push_back(button);
    }
    // Two buttons sit side by side, cancel on the left; more are stacked with cancel at the bottom.
    std::vector<int> order;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelButtonIndex_)
            order.push_back(i);
    }
    // setCancelButtonIndex() accepts any number, so it is checked before use as an index. With
    // cancel at 0, two buttons give the order 0, 1 and three give 1, 2, 0; buttons_ itself stays
    // in index order.
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) {
        if (numberOfButtons() == 2)
            order.insert(order.begin(), cancelButtonIndex_);
        else
            order.push_back(cancelButtonIndex_);
    }
    if (order.size() == 2) {
        for (size_t k = 0; k < 2; ++k) {
            buttons_[size_t(order[k])]->setFrame(Rect(double(k) * panelWidth / 2, y, panelWidth / 2, alertButtonHeight));
            panel->addSubview(buttons_[size_t(order[k])]);
        }
        y += alertButtonHeight;
    } else {
        for (int index : order) {
            buttons_[size_t(index)]->setFrame(Rect(0, y, panelWidth, alertButtonHeight));
            panel->addSubview(buttons_[size_t(index)]);
            y += alertButtonHeight;
        }
    }
    const Rect b = bounds();
    // y has grown to the full panel height by now. In 320 x 480 bounds, a y of 200 puts the origin
    // at (25, 140).
    panel->setFrame(Rect((b.width() - panelWidth) / 2, (b.height() - y) / 2, panelWidth, y));
    addSubview(panel);
}

void AlertView::show()
{
    // Showing twice would list the alert twice and repeat the delegate calls.
    if (visible_)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate())
        d->willPresentAlertView(*this);
    auto window = Application::shared().keyWindow();
    // Must come before build(), which centres the panel in bounds().
    setFrame(window ? window->bounds() : Screen::main().bounds());
    visible_ = true;
    build();
    if (window)
        window->addSubview(self);
    shownAlerts().push_back(self);
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
    if (auto d = delegate())
        d->didPresentAlertView(*this);
}

void AlertView::clicked(int buttonIndex)
{
    // The delegate may drop its reference or dismiss the alert itself; keep holds it alive until
    // the end. After such a dismissal the call below finds visible_ false and returns.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->alertViewClickedButtonAtIndex(*this, buttonIndex);
    dismissWithClickedButtonIndex(buttonIndex, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!visible_)
        return;
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
    // By the did call the alert is out of its window and out of visibleAlerts(). The delegate is
    // locked anew for that call because it may have gone in between.
    close();
    if (auto d = delegate())
        d->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
}

void AlertView::close()
{
    visible_ = false;
    for (auto& field : textFields_) {
        if (field->isFirstResponder())
            field->resignFirstResponder();
    }
    removeFromSuperview();
    // This may release the last owner, so callers hold a pointer of their own, and no member may
    // be touched after it.
    std::erase_if(shownAlerts(), [this](auto& alert) { return alert.get() == this; });
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    return shownAlerts();
}

void AlertView::resetForTesting()
{
    // A copy, because close() erases from the shared list during the loop; it also keeps each
    // alert alive through its own close().
    auto alerts = shownAlerts();
    for (auto& alert : alerts)
        alert->close();
}

} // namespace platform
