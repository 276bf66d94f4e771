#pragma once

#include "social/QXPeopleViewController.h"

// "我的关注": the users the user follows.
class QXFocusViewController : public QXPeopleViewController {
public:
    QXFocusViewController() : QXPeopleViewController("我的关注", "/wapi/me/myFocusList", "id") {}
};
