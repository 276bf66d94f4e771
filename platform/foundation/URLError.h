#pragma once

#include <string>

namespace platform {

// Why a connection failed, with the platform's codes so that code reading them ports as is.
struct URLError {
    enum : int {
        Unknown = -1,
        Cancelled = -999,
        BadURL = -1000,
        TimedOut = -1001,
        CannotFindHost = -1003,
        CannotConnectToHost = -1004,
        DataLengthExceedsMaximum = -1103,
        FileDoesNotExist = -1100,
        CannotWriteToFile = -3003,
    };

    int code = Unknown;
    std::string description;
};

} // namespace platform
