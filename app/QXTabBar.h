#pragma once

#include "app/TabBarDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include <memory>
#include <vector>

// The app's own tab bar: four slots with icons, a raised round publish button in the middle and
// the unread badge on the messages slot. It highlights slots itself and leaves the login gate to
// its delegate.
class QXTabBar : public platform::View {
public:
    static constexpr int kBadgeTag = 3341;

    explicit QXTabBar(platform::Rect frame);
    // Builds the bar's layout; call once after creation.
    void build();

    std::shared_ptr<TabBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TabBarDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<std::shared_ptr<platform::Button>>& arrayButton() const { return arrayButton_; }

    void selectTabAtIndex(int index);
    void tabBarButtonClicked(platform::Button& sender);
    void onTabBer(platform::Button& sender);
    // A jump to a slot from code: the same gate as a tap, and the delegate is told without asking.
    void setBeatingToIndex(int index);
    void setMsgNum(int count);
    void setHighly(double height);

    std::string typeName() const override { return "QXTabBar"; }

private:
    void chooseSlot(int slot);

    std::weak_ptr<TabBarDelegate> delegate_;
    std::vector<std::shared_ptr<platform::Button>> arrayButton_;
    std::shared_ptr<platform::View> body_;
};
