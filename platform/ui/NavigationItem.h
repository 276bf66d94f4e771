#pragma once

#include "platform/ui/BarButtonItem.h"

#include <memory>
#include <string>

namespace platform {

class View;

// What a controller would show in the navigation bar. The app hides the bar and draws its own
// header, so these are settable and readable, never seen.
struct NavigationItem {
    std::string title;
    std::shared_ptr<View> titleView;
    std::shared_ptr<BarButtonItem> leftBarButtonItem;
    std::shared_ptr<BarButtonItem> rightBarButtonItem;
    std::shared_ptr<BarButtonItem> backBarButtonItem;
    bool hidesBackButton = false;
};

} // namespace platform
