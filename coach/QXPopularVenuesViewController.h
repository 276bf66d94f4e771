#pragma once

#include "coach/QXPopularUsersViewController.h"

// "热门场馆": the server's popular venues, under the filter bar of the venues.
class QXPopularVenuesViewController : public QXPopularUsersViewController {
public:
    QXPopularVenuesViewController() : QXPopularUsersViewController(QXFilterBar::popularVenues()) {}
};
