#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

// The app's root controller. Only what the base screens report to it is here yet: whether a tab
// root is on screen, which allows the drawer's swipes.
class QXTabBarController : public platform::ViewController {
public:
    // Creates the controller and makes it the one that share() returns.
    static std::shared_ptr<QXTabBarController> init();
    static std::shared_ptr<QXTabBarController> share();

    bool isYd() const { return isYd_; }
    void setIsYd(bool isYd) { isYd_ = isYd; }

private:
    bool isYd_ = false;
};
