#pragma once

#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class View;

// One entry of the edit menu: its title and what a tap on it does.
struct MenuItem {
    std::string title;
    std::function<void()> action;
};

// The system's edit menu (copy, delete, ...), one for the app. Shown, it is a dark bar of the
// items' titles over the target rectangle (under it where there is no room above), in the
// target view's window, over a clear backdrop: a tap on an item hides the menu, then runs the
// item; a tap anywhere else only hides it. Main thread only.
class MenuController {
public:
    static MenuController& sharedMenuController();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }
    // Where the menu points, in the view's coordinates.
    void setTargetRectInView(Rect rect, View& view);
    bool isMenuVisible() const { return backdrop_ != nullptr; }
    // Showing without items, or without a target in a window, shows nothing.
    void setMenuVisibleAnimated(bool visible, bool animated);
    // The bar while the menu shows, else null.
    const std::shared_ptr<View>& menuView() const { return bar_; }

    // Tests: no items, no target, nothing shown.
    static void resetForTesting();

private:
    void show();
    void hide();

    std::vector<MenuItem> items_;
    Rect targetRect_;
    std::weak_ptr<View> targetView_;
    std::shared_ptr<View> backdrop_;
    std::shared_ptr<View> bar_;
};

} // namespace platform
