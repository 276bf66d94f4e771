#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// A person's profile form, built with the accounts' screens. isLog is onboarding mode,
// set by the registration.
class QXGeRenInfoViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXGeRenInfoViewController() : QXPlainScreen("个人资料") {}

    bool isLog() const { return isLog_; }
    void setIsLog(bool isLog) { isLog_ = isLog; }

private:
    bool isLog_ = false;
};
