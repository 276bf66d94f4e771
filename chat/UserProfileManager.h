#pragma once

#include <string>

// The chat profile store of the logged-in chat user. Started and cleared with the chat login
// state; its records (nicknames, avatars) come with the chat screens.
class UserProfileManager {
public:
    static UserProfileManager& sharedInstance();

    void initProfileStore();
    void clearProfileStore();

    bool isStarted() const { return started_; }
    const std::string& currentUsername() const { return username_; }

private:
    bool started_ = false;
    std::string username_;
};
