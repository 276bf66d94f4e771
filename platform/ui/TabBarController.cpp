/*
 * Keeps a list of child controllers and shows the selected one's view above a tab bar. A tap comes
 * in through onSelectItem, which finds the child by its bar item and calls setSelectedIndex; that
 * marks the bar and lets showSelected swap the views and pass on the appearance change. loadView
 * makes the bar, so methods reach it through tabBar(), which loads the view first. A negative
 * selectedIndex_ means that nothing is selected.
 */
#include "platform/ui/TabBarController.h"

#include "platform/ui/Screen.h"

namespace platform {

void TabBarController::loadView()
{
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::whiteColor());
    const Rect area = root->bounds();
    tabBar_ = std::make_shared<TabBar>(Rect(0, area.height() - TabBar::kHeight, area.width(), TabBar::kHeight));
    // A container that fits the controller in (under a navigation bar) keeps the bar at its foot.
    tabBar_->setAutoresizingMask(FlexibleTopMargin | FlexibleWidth);
    // The controller owns the bar through tabBar_, so a strong capture in the bar's callback would
    // keep both alive for good.
    std::weak_ptr<TabBarController> weak = std::static_pointer_cast<TabBarController>(shared_from_this());
    tabBar_->onSelectItem = [weak](TabBar& bar, TabBarItem& item) {
        auto self = weak.lock();
        if (!self)
            return;
        for (size_t i = 0; i < self->controllers_.size(); ++i) {
            if (self->controllers_[i]->tabBarItem().get() == &item)
                self->setSelectedIndex(int(i));
        }
        // Runs for a tap on the current tab too, where setSelectedIndex returns early.
        self->tabBarDidSelectItem(bar, item);
    };
    root->addSubview(tabBar_);
    setView(root);
}

std::shared_ptr<TabBar> TabBarController::tabBar()
{
    view();
    return tabBar_;
}

// The cast is needed because view() may have to load the view. In a view of 320 by 480 the content
// is 431 high, 49 going to the bar.
Rect TabBarController::contentFrame() const
{
    // The whole view above the bar.
    auto root = const_cast<TabBarController*>(this)->view();
    const Rect area = root->bounds();
    return Rect(0, 0, area.width(), area.height() - TabBar::kHeight);
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers)
{
    // Looked up before the list is cleared, since selectedIndex_ refers to the old children.
    auto leaving = selectedViewController();
    for (const auto& old : controllers_) {
        // Asking an unloaded child for its view would load it just to remove it.
        if (old->isViewLoaded())
            old->view()->removeFromSuperview();
        old->removeFromParentViewController();
    }
    controllers_.clear();
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& controller : controllers) {
        if (!controller)
            continue;
        addChildViewController(controller);
        // Each child needs an item of its own, by which a tap is traced back to it. Null
        // controllers were skipped above, so items and controllers_ keep the same indexes.
        if (!controller->tabBarItem())
            controller->setTabBarItem(TabBarItem::initWithTitleImageTag(controller->title(), nullptr, 0));
        items.push_back(controller->tabBarItem());
        controllers_.push_back(controller);
        controller->didMoveToParentViewController(this);
    }
    tabBar()->setItems(items);
    // Lets setSelectedIndex(0) pass its check for an unchanged index. It also makes that call find
    // no leaving child, so the old one's disappearance is passed on just once, here.
    selectedIndex_ = -1;
    if (leaving && appearanceState() != AppearanceState::Disappeared)
        ViewController::transitionAppearance(leaving, nullptr, false);
    if (!controllers_.empty())
        setSelectedIndex(0);
}

void TabBarController::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(controllers_.size()) || index == selectedIndex_)
        return;
    auto leaving = selectedViewController();
    selectedIndex_ = index;
    tabBar()->setSelectedItem(controllers_[size_t(index)]->tabBarItem());
    showSelected(leaving);
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const
{
    if (selectedIndex_ < 0 || selectedIndex_ >= int(controllers_.size()))
        return nullptr;
    return controllers_[size_t(selectedIndex_)];
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& leaving)
{
    auto arriving = selectedViewController();
    // While this controller is off screen the views are still swapped, but no appearance change is
    // passed to the children.
    const bool onScreen = appearanceState() == AppearanceState::Appeared || appearanceState() == AppearanceState::Appearing;
    if (leaving && leaving->isViewLoaded())
        leaving->view()->removeFromSuperview();
    if (arriving) {
        auto content = arriving->view();
        // Set on every showing, as the root may have changed size while this child's view was out
        // of it.
        content->setFrame(contentFrame());
        content->setAutoresizingMask(content->autoresizingMask() | FlexibleWidth | FlexibleHeight);
        // Placed under the bar so that content never covers it. tabBar_ is set by now because
        // setSelectedIndex went through tabBar().
        view()->insertSubviewBelowSubview(content, *tabBar_);
    }
    if (onScreen)
        ViewController::transitionAppearance(leaving, arriving, false);
}

std::vector<std::shared_ptr<ViewController>> TabBarController::visibleChildViewControllers() const
{
    if (auto selected = selectedViewController())
        return {selected};
    return {};
}

} // namespace platform
