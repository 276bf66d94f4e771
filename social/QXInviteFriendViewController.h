#pragma once

#include "app/QXLogViewController.h"
#include "app/QXPlainScreen.h"

// "邀请朋友": the header and its back button, nothing more.
class QXInviteFriendViewController : public QXPlainScreen<QXLogViewController> {
public:
    QXInviteFriendViewController() : QXPlainScreen("邀请朋友") {}
};
