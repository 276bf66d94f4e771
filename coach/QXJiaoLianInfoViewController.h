#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The coach's profile form, built with the coaches' screens. isLog is onboarding mode,
// set by the registration.
class QXJiaoLianInfoViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXJiaoLianInfoViewController() : QXPlainScreen("教练个人资料") {}

    bool isLog() const { return isLog_; }
    void setIsLog(bool isLog) { isLog_ = isLog; }

private:
    bool isLog_ = false;
};
