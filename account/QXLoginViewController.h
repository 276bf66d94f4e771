#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <memory>

// The login screen, built with the accounts' screens. `fhController` is the screen an accepted
// login returns to; it is not owned.
class QXLoginViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXLoginViewController() : QXPlainScreen("个人登录") {}

    std::shared_ptr<platform::ViewController> fhController() const { return fhController_.lock(); }
    void setFhController(const std::shared_ptr<platform::ViewController>& controller) { fhController_ = controller; }

private:
    std::weak_ptr<platform::ViewController> fhController_;
};
