#pragma once

#include <string>

namespace platform {

// Why a share or a user-info request failed.
struct ShareError {
    enum : int {
        // The kit has no app key, the platform is not registered, or its credentials are empty.
        PlatformUnavailable = 1,
        // The platform refused.
        PlatformFailed = 2,
    };

    int code = 0;
    std::string description;
};

} // namespace platform
