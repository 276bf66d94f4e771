#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// A coach's or venue's video list, built with the shows' screens.
class QXMyVideoViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXMyVideoViewController() : QXPlainScreen("我的视频") {}
};
