#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The settings screen. Its rows, cache, message switch and logout are built with the settings screens.
class QXSetViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXSetViewController() : QXPlainScreen("设置") {}
};
