#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The course search, pushed with no data.
class QXSearchViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXSearchViewController() : QXPlainScreen("搜索") {}
};
