#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The activities the user has joined, built with the activity screens.
class QXParInActivitiesViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXParInActivitiesViewController() : QXPlainScreen("参与活动") {}
};
