#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The popular-coach list, built with the coaches' screens.
class QXPopularCoachViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPopularCoachViewController() : QXPlainScreen("热门教练") {}
};
