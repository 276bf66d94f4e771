#pragma once

#include <string>

namespace platform {

// A buddy as the chat service lists it for the logged-in user. A friend request the user sent
// and the other side has not answered is listed too: follow state None, waiting for approval.
struct ChatBuddy {
    enum FollowState : int { None = 0, To = 1, From = 2, Both = 3 };

    std::string username;
    int followState = None;
    bool isPendingApproval = false;

    static ChatBuddy buddyWithUsername(const std::string& username) { return {username, None, false}; }
    bool operator==(const ChatBuddy&) const = default;
};

} // namespace platform
