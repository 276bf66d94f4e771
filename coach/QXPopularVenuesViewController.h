#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// The popular-venue list, built with the venues' screens.
class QXPopularVenuesViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXPopularVenuesViewController() : QXPlainScreen("热门场馆") {}
};
