#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// A coach's free times and prices for private appointments, built with the offline-course screens.
class QXSetPrivateViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXSetPrivateViewController() : QXPlainScreen("私人预约设置") {}
};
