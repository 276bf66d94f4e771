#pragma once

class QXTabBar;

// What the custom tab bar tells its owner when a slot (0 to 3) or the centre button (4) is chosen.
class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;
    virtual bool respondsToTabBarDidSelectIndex() const { return true; }
    virtual void tabBarDidSelectIndex(QXTabBar& tabBar, int index) {}
};
