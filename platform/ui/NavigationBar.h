#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The bar a navigation controller shows over its screens unless they hide it: the status bar's
// 20 points, then 44 for the top screen's item: its left item (else a back button "返回" when
// there is a screen to go back to), its title (or title view) in the middle, its right item.
// Items with a custom view show that view; items with a title show it as a button that sends
// the item's action.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 64;
    static constexpr double kStatusHeight = 20;

    explicit NavigationBar(Rect frame = {});

    // onBack runs when the back button is tapped; without it no back button shows.
    void showItem(const NavigationItem& item, const std::string& title, std::function<void()> onBack);

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The back button while one shows, else null.
    std::shared_ptr<Button> backButton() const;

    void layoutSubviews() override;
    std::string typeName() const override { return "NavigationBar"; }

private:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
    void place(const std::shared_ptr<View>& view, bool left);

    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<View> hairline_;
    std::function<void()> onBack_;
};

} // namespace platform
