#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The users the user follows, built with the shows' screens.
class QXFocusViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXFocusViewController() : QXPlainScreen("关注") {}
};
