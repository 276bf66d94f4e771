#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The professional-qualification certification form; its photo and submission
// are built with the certification forms.
class QXProfSettingViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXProfSettingViewController() : QXPlainScreen("专业资质认证") {}
};
