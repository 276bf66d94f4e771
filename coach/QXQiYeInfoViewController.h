#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The venue's profile form, built with the coaches' screens. isLog is onboarding mode,
// set by the registration.
class QXQiYeInfoViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXQiYeInfoViewController() : QXPlainScreen("场馆资料") {}

    bool isLog() const { return isLog_; }
    void setIsLog(bool isLog) { isLog_ = isLog; }

private:
    bool isLog_ = false;
};
