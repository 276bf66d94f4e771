#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The user's fans, built with the shows' screens.
class QXFansViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXFansViewController() : QXPlainScreen("粉丝") {}
};
