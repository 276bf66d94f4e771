#pragma once

#include "chat/contacts/BaseViewController.h"

// The contacts tab of the sample main screen. The main screen wires its add-friend button to
// addFriendAction and asks it to reload when buddies, applications or groups change.
class ContactsViewController : public BaseViewController {
public:
    void viewDidLoad() override;

    void addFriendAction() {}
    void reloadDataSource() {}
    void reloadApplyView() {}
    void reloadGroupView() { reloadApplyView(); }
};
