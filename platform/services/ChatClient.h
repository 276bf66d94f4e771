#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatError.h"
#include "platform/services/ChatManagerDelegate.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Application;
class ChatClientControl;
class ChatConversation;
class ChatStore;

// The chat service's client, simulated in process. Everything it reports (delegate events,
// login and logoff completions) arrives on the main loop, never inside the call that caused it.
// Its settings and each user's conversations live in SQLite under <home>/Library/chat/, so
// they survive a restart. Tests drive the service's side through control().
// Main thread only.
class ChatClient {
public:
    using Completion = std::function<void(const Json& info, const std::optional<ChatError>& error)>;

    static ChatClient& shared();

    // The key and certificate name are settings ("chat_app_key", "chat_apns_cert_name"). An empty
    // key leaves the service unavailable: the error says so and every login fails. With automatic
    // login on and a user remembered, that user is logged in again (will/did-auto-login events).
    std::optional<ChatError> registerSDKWithAppKeyApnsCertName(const std::string& appKey,
                                                               const std::string& apnsCertName);
    bool isRegistered() const { return registered_; }
    bool isAutoFetchBuddyList() const { return autoFetchBuddyList_; }
    void setIsAutoFetchBuddyList(bool on) { autoFetchBuddyList_ = on; }

    // Delegates are held weakly; adding one twice keeps one registration.
    void addDelegate(const std::shared_ptr<ChatManagerDelegate>& delegate);
    void removeDelegate(const ChatManagerDelegate* delegate);

    // The application's events, forwarded by the app.
    void applicationDidFinishLaunchingWithOptions(Application& application, const Json& launchOptions);
    void applicationWillResignActive(Application& application);
    void applicationDidEnterBackground(Application& application);
    void applicationWillEnterForeground(Application& application);
    void applicationDidBecomeActive(Application& application);
    void applicationWillTerminate(Application& application);
    void applicationDidReceiveMemoryWarning(Application& application);
    void applicationProtectedDataWillBecomeUnavailable(Application& application);
    void applicationProtectedDataDidBecomeAvailable(Application& application);
    // Binds the push token to this device's chat user.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                     const std::string& deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                     const std::string& error);
    void applicationDidReceiveRemoteNotification(Application& application, const Json& userInfo);

    // Session. The flag is kept in the chat store; it is off until the app turns it on.
    bool isAutoLoginEnabled();
    void setIsAutoLoginEnabled(bool enabled);
    bool isLoggedIn() const { return !username_.empty(); }
    // {"username": ...} while logged in, else null.
    Json loginInfo() const;
    // The password goes to the service only: it is neither stored nor logged.
    void asyncLoginWithUsernamePassword(const std::string& username, const std::string& password,
                                        Completion onLogin);
    // Ends the session and forgets the user, so no automatic login follows. Fails with
    // NotLoggedIn when there is no session.
    void asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, Completion onLogoff);

    // The logged-in user's conversations, in the order they began; none while logged out.
    std::vector<std::shared_ptr<ChatConversation>> conversations();

    // Local data after a login. The store has had one format from the start, so the import
    // finds nothing older to move; loading tells the delegates the user's conversation list.
    // Both do nothing while logged out.
    void importDataToNewDatabase();
    void loadDataFromDatabase();

    // The groups the logged-in user belongs to, as the service lists them (ids, in its order).
    // Fails with NotLoggedIn when there is no session; delegates hear the list as well.
    using GroupsCompletion = std::function<void(const std::vector<std::string>& groups,
                                                const std::optional<ChatError>& error)>;
    void asyncFetchMyGroupList(GroupsCompletion onGroups);

    // The service's side, for tests.
    ChatClientControl control();
    // Tests: forgets everything in memory (a restart); the chat store's files stay.
    void resetForTesting();

private:
    friend class ChatClientControl;
    struct LoginAttempt {
        std::string username;
        std::string password;
    };

    ChatClient() = default;
    ChatStore& store();
    void post(std::function<void()> task);
    void notifyDelegates(std::function<void(ChatManagerDelegate&)> event);
    void recordApplicationEvent(std::string name);
    std::optional<ChatError> takeLoginOutcome();
    void startSession(const std::string& username);
    void endSession(bool forgetUser);
    void autoLogin(const std::string& username);

    // Bumped by resetForTesting, so that work posted before a reset does nothing after it.
    unsigned generation_ = 0;
    std::unique_ptr<ChatStore> store_;
    bool registered_ = false;
    std::string appKey_;
    std::string apnsCertName_;
    bool autoFetchBuddyList_ = false;
    std::vector<std::weak_ptr<ChatManagerDelegate>> delegates_;
    std::string username_;
    std::string deviceToken_;
    bool deviceTokenBound_ = false;

    // What the service side saw and will answer; read and set through ChatClientControl.
    std::deque<std::optional<ChatError>> loginOutcomes_;
    std::vector<LoginAttempt> loginAttempts_;
    std::vector<std::string> applicationEvents_;
    Json launchOptions_;
    std::vector<bool> logoffs_;
    std::vector<std::string> databaseLoads_;
    std::map<std::string, std::vector<std::string>> groups_;
};

} // namespace platform
