/*
 * Turns an accepted login payload into stored state and a chat session. acceptLogin() writes the
 * state, then starts the chat login, whose answer arrives later in chatLoginSucceeded() or
 * chatLoginFailed(). A timeout schedules chatLogin() again with one retry fewer and the user id
 * read back from the stored state. The class has no data members: what lasts is kept in the user
 * defaults, and the retry count travels from call to call.
 */
#include "account/QXLoginSession.h"

#include "common/QXData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/services/ChatClient.h"

namespace {

// A missing or null field is stored as empty text: user defaults hold no null, and readers of
// these keys treat empty text as "not set".
platform::Json storable(const platform::Json& value)
{
    return value.is_null() ? platform::Json("") : value;
}

} // namespace

std::vector<std::pair<std::string, platform::Json>> QXLoginSession::loginState(const platform::Json& payload)
{
    const platform::Json& user = platform::valueForKey(payload, "userInfo");
    auto field = [&user](const char* key) { return storable(platform::valueForKey(user, key)); };
    // Each value is stored under its payload key except the last, where "type" becomes "typeNum".
    return {
        {"accessToken", storable(platform::valueForKey(payload, "accessToken"))},
        {"name", field("name")},
        {"headUrl", field("headUrl")},
        {"nickname", field("nickname")},
        {"sign", field("sign")},
        {"phone", field("phone")},
        {"userId", field("userId")},
        {"typeNum", field("type")},
    };
}

void QXLoginSession::storeLoginState(const platform::Json& payload)
{
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    for (auto& [key, value] : loginState(payload))
        defaults.setObject(key, std::move(value));
    defaults.synchronize();
}

void QXLoginSession::acceptLogin(const platform::Json& payload, const std::string& toast)
{
    platform::Toast::show(toast);
    // Written before anything starts, so every screen opened after the caller's navigation
    // already reads the new token.
    storeLoginState(payload);
    const std::string userId = platform::stringValue(platform::valueForKey(platform::valueForKey(payload, "userInfo"), "userId"));
    loginWithUsernamePassword(userId, userId);
    QXData::getUserInfo();
}

void QXLoginSession::loginWithUsernamePassword(const std::string& username, const std::string& password)
{
    chatLogin(username, password, kChatRetryLimit);
}

void QXLoginSession::chatLogin(const std::string& username, const std::string& passwordSource, int retriesLeft)
{
    platform::ChatClient::shared().asyncLoginWithUsernamePassword(
        username, QXData::md5Str(passwordSource), [retriesLeft](const platform::Json& info, const std::optional<platform::ChatError>& error) {
            // An answer with neither info nor an error counts as a failure and is passed on with a
            // default-built ChatError.
            if (!info.is_null() && !error)
                chatLoginSucceeded();
            else
                chatLoginFailed(error.value_or(platform::ChatError{}), retriesLeft);
        });
}

void QXLoginSession::chatLoginSucceeded()
{
    auto& chat = platform::ChatClient::shared();
    chat.setIsAutoLoginEnabled(true);
    chat.importDataToNewDatabase();
    chat.loadDataFromDatabase();
    // The fetch is asynchronous and gets no callback, so the notification below goes out without
    // waiting for the groups.
    chat.asyncFetchMyGroupList(nullptr);
    platform::NotificationCenter::defaultCenter().post("loginStateChange", true);
}

void QXLoginSession::chatLoginFailed(const platform::ChatError& error, int retriesLeft)
{
    switch (error.code) {
    case platform::ChatError::ServerNotReachable:
    case platform::ChatError::NetworkNotConnected:
        platform::Toast::show("没有网络！");
        break;
    case platform::ChatError::ServerTimeout:
        // A login starts with 3 retries left, and the calls that follow carry 2, 1 and 0. A
        // timeout at 0 ends the chain, so the service is asked at most four times, with three
        // pauses of two seconds.
        if (retriesLeft <= 0) {
            platform::log("chat login: still timing out, no more retries");
            break;
        }
        platform::RunLoop::main().performAfterDelay(kChatRetryPause, [retriesLeft] {
            auto& defaults = platform::UserDefaults::standardUserDefaults();
            // A user who logged out meanwhile must not be logged back in to chat.
            if (defaults.stringForKey("accessToken").empty())
                return;
            // Read after the pause, so if another account has logged in meanwhile, the retry is
            // made for that account.
            const std::string userId = defaults.stringForKey("userId");
            chatLogin(userId, userId, retriesLeft - 1);
        });
        break;
    default:
        break;
    }
}
