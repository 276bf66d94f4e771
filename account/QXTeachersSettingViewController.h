#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The teacher certification form, built with the certification forms.
class QXTeachersSettingViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXTeachersSettingViewController() : QXPlainScreen("教师认证") {}
};
