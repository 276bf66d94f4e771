#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatError.h"

#include <string>
#include <utility>
#include <vector>

// What every accepted login does, whichever screen took it (phone login, registration, social
// login, the tab bar's chat re-login): the eight login-state keys written in one order, the chat
// login under the user id with a password derived from it, and the refresh of the user's
// dictionary. Navigation stays with the caller. Main thread only.
class QXLoginSession {
public:
    // Retries after the chat service timed out (1004), each after a short pause, so a busy
    // service is not asked again at once and a dead one is not asked forever.
    static constexpr int kChatRetryLimit = 3;
    static constexpr double kChatRetryPause = 2.0;

    // The login-state keys and their values from a login payload ("accessToken" and
    // "userInfo"), in the order they are written. A missing or null field is empty text.
    static std::vector<std::pair<std::string, platform::Json>> loginState(const platform::Json& payload);
    // Writes loginState() in its order, then synchronises.
    static void storeLoginState(const platform::Json& payload);

    // The accepted login: the caller's toast, the state written, the chat login started with the
    // user id, and the user's dictionary asked for. Returns at once; the chat login and the
    // dictionary arrive later. The toast goes on the window, as every caller leaves its screen
    // right after and would take a toast on its own view away with it.
    static void acceptLogin(const platform::Json& payload, const std::string& toast);

    // The chat-service login: user name as given, password the MD5 of the second argument,
    // built here each time and never kept. Success turns automatic login on, loads the local
    // data, fetches the groups and posts "loginStateChange" YES; 1003 and 1036 show "没有网络！";
    // 1004 tries again with the stored "userId", at most kChatRetryLimit times; others are silent.
    static void loginWithUsernamePassword(const std::string& username, const std::string& password);

private:
    static void chatLogin(const std::string& username, const std::string& passwordSource, int retriesLeft);
    static void chatLoginSucceeded();
    static void chatLoginFailed(const platform::ChatError& error, int retriesLeft);
};
