#pragma once

#include "chat/contacts/BaseViewController.h"

// The chat users the logged-in user has blocked; the chat settings push it from their blacklist
// row.
class BlackListViewController : public BaseViewController {
public:
    void viewDidLoad() override;
};
