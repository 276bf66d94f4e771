#pragma once

#include <string>

namespace platform {

// A chat service failure. The codes are the service's own; the app reads a few of them
// (no network, retry, forbidden words) and is silent about the rest.
struct ChatError {
    enum : int {
        // Not registered, or registered with an empty key: the service is unavailable.
        InvalidAppKey = 1,
        InvalidUsername = 2,
        NotLoggedIn = 1002,
        ServerNotReachable = 1003,
        ServerTimeout = 1004,
        // The relay refused: a wrong password or session token, a message not the sender's.
        AuthenticationFailure = 1005,
        // The session was ended (by a login elsewhere, a removal, a logoff).
        SessionEnded = 1006,
        BadRequest = 1007,
        FileNotFound = 1008,
        ForbiddenWords = 1014,
        NetworkNotConnected = 1036,
        // Joining a chat room the user is already in.
        ChatroomAlreadyJoined = 1041,
    };

    int code = 0;
    std::string description;
};

} // namespace platform
