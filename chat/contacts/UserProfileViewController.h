#pragma once

#include "chat/contacts/UserProfileTableViewController.h"

#include <memory>
#include <string>

class UserProfileEntity;

// Another chat user's profile, read only: it loads the user's profile record (kept on the
// device too), then shows the avatar, the user name and the nickname (the user name while the
// profile has none). Rows take no taps.
class UserProfileViewController : public UserProfileTableViewController {
public:
    static std::shared_ptr<UserProfileViewController> initWithUsername(const std::string& username);

    void viewDidLoad() override;
    void loadUserProfile();

    const std::string& username() const { return username_; }
    // Declared with the screen; it neither sets nor reads it.
    std::shared_ptr<UserProfileEntity> user;

protected:
    std::string avatarUsername() const override { return username_; }
    std::string shownUsername() const override { return username_; }
    std::string nicknameText() const override;

private:
    void setupBarButtonItem();

    std::string username_;
};
