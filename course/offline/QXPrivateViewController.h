#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The private appointments a coach has received, built with the offline-course screens.
class QXPrivateViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPrivateViewController() : QXPlainScreen("私人预约") {}
};
