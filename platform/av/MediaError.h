#pragma once

#include <string>

namespace platform {

// Why a capture, a composition or an export failed, with the platform's codes.
struct MediaError {
    enum : int {
        Unknown = -11800,
        SessionNotRunning = -11803,
        NoDataCaptured = -11805,
        DiskFull = -11807,
        DeviceNotConnected = -11814,
        ExportFailed = -11820,
        DecodeFailed = -11821,
        InvalidSourceMedia = -11822,
        FileAlreadyExists = -11823,
        FileFormatNotRecognized = -11828,
    };

    int code = Unknown;
    std::string description;
};

} // namespace platform
