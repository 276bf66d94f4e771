#pragma once

#include <string>

namespace platform {

// A robot account of the chat service: it answers by itself.
struct ChatRobot {
    std::string username;
    std::string nickname;
};

} // namespace platform
