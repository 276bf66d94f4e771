#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The user's own shows, built with the shows' screens.
class QXMyShowViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMyShowViewController() : QXPlainScreen("我的展示") {}
};
