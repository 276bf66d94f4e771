#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The business-licence certification form; its photo and submission
// are built with the certification forms.
class QXBusLicSettingViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXBusLicSettingViewController() : QXPlainScreen("营业执照认证") {}
};
