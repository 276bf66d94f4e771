#pragma once

#include <string>

// A failure of the chat's audio devices: its number and, as its domain, the app's text for the
// key that names it (Localizable.json). It carries nothing else.
struct IMDeviceError {
    enum : int {
        RecordTooShort = -100,
        NoVoiceToPlay = -101,
        RecordStopping = -102,
        RecordNotBegun = -103,
        NotFound = 1010,
        InitFailed = 1035,
        PlayFailed = 1037,
    };

    // The error of the number, its domain the text of the key.
    static IMDeviceError withKey(int code, const std::string& key);

    int code = 0;
    std::string domain;
};
