#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// A person's application to become a coach, built with the coaches' screens.
class QXApplyCoachViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXApplyCoachViewController() : QXPlainScreen("申请成为教练") {}
};
