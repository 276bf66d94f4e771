#pragma once

#include <string>

namespace platform {

// How the service words the pushes it relays to this user.
struct ChatPushOptions {
    enum DisplayStyle : int { SimpleBanner = 0, MessageSummary = 1 };

    int displayStyle = SimpleBanner;
    std::string nickname;
    int noDisturbStatus = 2; // 0 on, 1 night only, 2 off
    int noDisturbingStartH = -1;
    int noDisturbingEndH = -1;
};

} // namespace platform
