#pragma once

#include "app/QXLogViewController.h"

#include "platform/ui/NavigationController.h"

// "邀请朋友": the header and its back button, nothing more.
class QXInviteFriendViewController : public QXLogViewController {
public:
    void viewDidLoad() override
    {
        QXLogViewController::viewDidLoad();
        setTitle("邀请朋友");
    }

    void onClick(platform::Button& sender) override
    {
        if (sender.tag() == 1 && navigationController())
            navigationController()->popViewControllerAnimated(true);
    }
};
