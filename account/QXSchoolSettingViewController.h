#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The school-licence certification form; its photo and submission
// are built with the certification forms.
class QXSchoolSettingViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXSchoolSettingViewController() : QXPlainScreen("办学许可证") {}
};
