#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

#include <memory>

// The password reset, built with the account screens; the login screen hands on the screen that opened it.
class QXForgotPassWordViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXForgotPassWordViewController() : QXPlainScreen("找回密码") {}

    std::shared_ptr<platform::ViewController> fhController() const { return fhController_.lock(); }
    void setFhController(std::weak_ptr<platform::ViewController> controller) { fhController_ = std::move(controller); }

private:
    std::weak_ptr<platform::ViewController> fhController_;
};
