#pragma once

#include "coach/QXPopularUsersViewController.h"

// "热门教练": the server's popular coaches, under the filter bar of the coaches.
class QXPopularCoachViewController : public QXPopularUsersViewController {
public:
    QXPopularCoachViewController() : QXPopularUsersViewController(QXFilterBar::popularCoaches()) {}
};
