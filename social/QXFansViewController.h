#pragma once

#include "social/QXPeopleViewController.h"

// "粉丝列表": the users who follow the user.
class QXFansViewController : public QXPeopleViewController {
public:
    QXFansViewController() : QXPeopleViewController("粉丝列表", "/wapi/me/myFansList", "id") {}
};
