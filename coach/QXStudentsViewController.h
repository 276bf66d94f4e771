#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The students of a coach or venue, built with the coaches' screens.
class QXStudentsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXStudentsViewController() : QXPlainScreen("学员管理") {}
};
