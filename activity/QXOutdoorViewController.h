#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The activities a venue has published, built with the activities' screens.
class QXOutdoorViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXOutdoorViewController() : QXPlainScreen("户外活动") {}
};
