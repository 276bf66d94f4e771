#pragma once

#include "platform/ui/ViewController.h"

class QXTabBarController;

// Consulted around tab switches and drawer moves, each only when the delegate answers it.
class MyTabBarControllerDelegate {
public:
    virtual ~MyTabBarControllerDelegate() = default;
    virtual bool respondsToShouldSelect() const { return false; }
    virtual bool tabBarControllerShouldSelectViewController(QXTabBarController& controller, platform::ViewController& stack)
    {
        return true;
    }
    virtual bool respondsToDidSelect() const { return false; }
    virtual void tabBarControllerDidSelectViewController(QXTabBarController& controller, platform::ViewController& stack) {}
    virtual bool respondsToYidong() const { return false; }
    virtual void yidong() {}
};
