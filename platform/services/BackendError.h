#pragma once

#include <string>

namespace platform {

// A backend store failure: the service's code and why.
struct BackendError {
    enum : int {
        ConnectionFailed = 100,
        ObjectNotFound = 101,
        OperationForbidden = 119,
        InvalidSessionToken = 209,
        Unavailable = 1,
    };

    int code = 0;
    std::string description;
};

} // namespace platform
