#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The shows the user has collected, built with the shows' screens.
class QXCollectionViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXCollectionViewController() : QXPlainScreen("我的收藏") {}
};
