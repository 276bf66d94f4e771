#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The identity certification form; its photo and submission
// are built with the certification forms.
class QXGeRenSettingViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXGeRenSettingViewController() : QXPlainScreen("身份认证") {}
};
