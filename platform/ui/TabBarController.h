#pragma once

#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

// The platform's tab controller: the tab bar at the foot of its view and the selected screen's
// view above it. Its screens are its children; each shows its tabBarItem() (one is made from the
// screen's title when it has none). A tap on a tab selects its screen and then calls
// tabBarDidSelectItem, which a subclass overrides. Switching while on screen runs the two
// screens' appearance calls.
class TabBarController : public ViewController {
public:
    void loadView() override;

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    // Made with the view.
    std::shared_ptr<TabBar> tabBar();

    virtual void tabBarDidSelectItem(TabBar& tabBar, TabBarItem& item) {}

    std::vector<std::shared_ptr<ViewController>> visibleChildViewControllers() const override;

private:
    void showSelected(const std::shared_ptr<ViewController>& leaving);
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> controllers_;
    int selectedIndex_ = -1;
    std::shared_ptr<TabBar> tabBar_;
};

} // namespace platform
