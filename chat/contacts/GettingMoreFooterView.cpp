/*
 * Draws a list footer that shows a spinner, a centred text or nothing, as the number given to
 * setState picks.
 */
#include "chat/contacts/GettingMoreFooterView.h"

#include "platform/foundation/Bundle.h"

// Both parts start hidden, which matches the initial state_ of 0 without a call to setState.
GettingMoreFooterView::GettingMoreFooterView(platform::Rect frame) : platform::View(frame)
{
    setBackgroundColor(platform::Color::clear());
    activity_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(platform::ActivityIndicatorViewStyle::Gray);
    activity_->setHidesWhenStopped(true);
    activity_->setHidden(true);
    addSubview(activity_);
    label_ = std::make_shared<platform::Label>(bounds());
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setText(platform::Bundle::localizedStringForKey("noMore"));
    label_->setHidden(true);
    addSubview(label_);
}

void GettingMoreFooterView::setState(int64_t state)
{
    state_ = state;
    switch (state) {
    case 0:
    case 1:
        // Hidden, its animation left as it was.
        activity_->setHidden(true);
        label_->setHidden(true);
        break;
    case 2:
        activity_->setHidden(false);
        activity_->startAnimating();
        label_->setHidden(true);
        break;
    case 3:
    case 4:
        activity_->stopAnimating();
        activity_->setHidden(true);
        // States 3 and 4 share one label, so its text is set again each time; otherwise a fetch
        // ending in 3 could still show an earlier failure text.
        label_->setText(platform::Bundle::localizedStringForKey(state == 3 ? "noMore" : "loadDataFailed"));
        label_->setHidden(false);
        break;
    default: break;
    }
}

void GettingMoreFooterView::layoutSubviews()
{
    platform::View::layoutSubviews();
    // Follows the current size: with bounds of 320 by 50 the spinner's centre is at (160, 25).
    label_->setFrame(bounds());
    activity_->setCenter(platform::Point(bounds().width() / 2, bounds().height() / 2));
}
