/*
 * Fills the bar from a navigation item and lays it out at once. showItem takes out the previous
 * item's views, then chooses the title or title view, the left view and the right view.
 * layoutSubviews places the side views before the title, because the title's width comes from
 * their frames. The back button is made at first need and kept; its handler reads onBack_ at the
 * tap, so each showItem has just that function to replace.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Font.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kBarItemMargin = 8;
constexpr double kBarTextItemMinWidth = 44;
const Color kBarTint = Color::rgb255(0, 122, 255);

} // namespace

NavigationBar::NavigationBar(Rect frame)
    : View(frame)
    , titleLabel_(std::make_shared<Label>())
    , hairline_(std::make_shared<View>())
{
    setBackgroundColor(Color::rgb255(247, 247, 247));
    titleLabel_->setFont(Font::boldSystemFont(17));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setBackgroundColor(Color::clear());
    addSubview(titleLabel_);
    hairline_->setBackgroundColor(Color::rgb255(178, 178, 178));
    addSubview(hairline_);
}

std::shared_ptr<Button> NavigationBar::backButton() const
{
    // The button outlives its time on the bar, so having a superview is what tells that it shows.
    return backButton_ && backButton_->superview() ? backButton_ : nullptr;
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item)
{
    if (!item)
        return nullptr;
    if (auto custom = item->customView())
        return custom;
    auto button = std::make_shared<Button>();
    button->setTitle(item->title());
    button->setTitleColor(item->tintColor().value_or(kBarTint));
    button->titleLabel()->setFont(Font::systemFont(16));
    button->setEnabled(item->isEnabled());
    const Size fitted = button->titleLabel()->sizeThatFits(Size(200, 44));
    // A fitted width of 50 gives 62; one of 20 would give 32 and is raised to 44.
    button->setFrame(Rect(0, 0, std::max(kBarTextItemMinWidth, fitted.width + 12), 44));
    // The handler holds the item weakly, so the button does not keep it alive and a tap after it
    // is gone does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(item.get(), [weak](Control&) {
        if (auto alive = weak.lock())
            alive->sendAction();
    }, Control::TouchUpInside);
    return button;
}

void NavigationBar::showItem(const NavigationItem& item, const std::string& title, std::function<void()> onBack)
{
    for (auto* old : {&leftView_, &rightView_, &titleView_}) {
        // A custom view may have been put into another parent meanwhile; the check keeps this bar
        // from pulling it out of there.
        if (*old && (*old)->superview().get() == this)
            (*old)->removeFromSuperview();
        old->reset();
    }
    if (backButton_ && backButton_->superview().get() == this)
        backButton_->removeFromSuperview();
    onBack_ = std::move(onBack);

    // The title passed in is a fallback for an item without its own.
    titleLabel_->setText(item.title.empty() ? title : item.title);
    titleView_ = item.titleView;
    // The label stays a subview and is just hidden, ready for the next item without a title view.
    titleLabel_->setHidden(titleView_ != nullptr);
    if (titleView_)
        addSubview(titleView_);
    leftView_ = viewForItem(item.leftBarButtonItem);
    // The back button needs all three: no left view from the item, a function to go back with, and
    // an item that does not hide it.
    if (!leftView_ && onBack_ && !item.hidesBackButton) {
        if (!backButton_) {
            backButton_ = std::make_shared<Button>(Rect(0, 0, 60, 44));
            backButton_->setTitle("返回");
            backButton_->setTitleColor(kBarTint);
            backButton_->titleLabel()->setFont(Font::systemFont(16));
            backButton_->addTarget(this, [this](Control&) {
                // Run from a copy, because going back can lead to showItem, which replaces onBack_
                // during the call.
                if (auto back = onBack_)
                    back();
            }, Control::TouchUpInside);
        }
        leftView_ = backButton_;
    }
    if (leftView_)
        addSubview(leftView_);
    rightView_ = viewForItem(item.rightBarButtonItem);
    if (rightView_)
        addSubview(rightView_);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::place(const std::shared_ptr<View>& view, bool left)
{
    if (!view)
        return;
    Rect frame = view->frame();
    // A view without a height gets the full 44 points, and a taller one is cut to 44. One 30 high
    // keeps its height and is centred at y 27.
    const double height = std::min(frame.height() > 0 ? frame.height() : 44.0, 44.0);
    frame.origin.y = kStatusHeight + (44 - height) / 2;
    frame.size.height = height;
    // On a 320-point bar, a right view 60 wide starts at 252; the width is left as it was.
    frame.origin.x = left ? kBarItemMargin : bounds().width() - kBarItemMargin - frame.width();
    view->setFrame(frame);
}

void NavigationBar::layoutSubviews()
{
    View::layoutSubviews();
    const double width = bounds().width();
    hairline_->setFrame(Rect(0, bounds().height() - 0.5, width, 0.5));
    place(leftView_, true);
    place(rightView_, false);
    // The title keeps clear of both items, centred on the bar.
    const double inset = std::max(leftView_ ? leftView_->frame().maxX() : 0.0,
                                  rightView_ ? width - rightView_->frame().minX() : 0.0) + kBarItemMargin;
    // The wider side sets the inset for both, which keeps the title centred. At 320 points, a left
    // view ending at 68 and a right one starting at 268 give an inset of 76 and a title 168 wide.
    // Side views that leave no room give a width of 0, not a negative one.
    titleLabel_->setFrame(Rect(inset, kStatusHeight, std::max(0.0, width - 2 * inset), 44));
    if (titleView_) {
        Rect frame = titleView_->frame();
        // A title view keeps its own size, unlike the side views, and is centred in the 44 points
        // under the status bar, whatever the side views take up.
        frame.origin = Point{(width - frame.width()) / 2, kStatusHeight + (44 - frame.height()) / 2};
        titleView_->setFrame(frame);
    }
}

} // namespace platform
