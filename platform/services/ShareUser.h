#pragma once

#include <string>

namespace platform {

// The user a social platform reports after its login.
struct ShareUser {
    std::string nickname;
    std::string icon; // the picture's URL
    std::string uid;
    std::string credentialToken;
};

} // namespace platform
