#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The popular-activity list, built with the activity screens.
class QXPopularActivitiesViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPopularActivitiesViewController() : QXPlainScreen("热门活动") {}
};
