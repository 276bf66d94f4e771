#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The competition-event list, built with the event screens.
class QXPopularEventsViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPopularEventsViewController() : QXPlainScreen("热门赛事") {}
};
