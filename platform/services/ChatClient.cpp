#include "platform/services/ChatClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatStore.h"

#include <algorithm>

namespace platform {

namespace {

constexpr const char* AutoLoginSetting = "auto_login";
constexpr const char* LastUserSetting = "last_username";

Json infoFor(const std::string& username)
{
    return Json{{"username", username}};
}

} // namespace

ChatClient& ChatClient::shared()
{
    static ChatClient client;
    return client;
}

ChatStore& ChatClient::store()
{
    if (!store_)
        store_ = ChatStore::open();
    return *store_;
}

void ChatClient::post(std::function<void()> task)
{
    RunLoop::main().post([this, generation = generation_, task = std::move(task)] {
        if (generation == generation_)
            task();
    });
}

void ChatClient::notifyDelegates(std::function<void(ChatManagerDelegate&)> event)
{
    // The delegates of the moment of the event; one removed before delivery hears nothing.
    std::vector<std::weak_ptr<ChatManagerDelegate>> listeners(delegates_.begin(), delegates_.end());
    post([this, listeners = std::move(listeners), event = std::move(event)] {
        for (const auto& weak : listeners) {
            auto delegate = weak.lock();
            const bool stillAdded = delegate && std::any_of(delegates_.begin(), delegates_.end(), [&](const auto& added) {
                                        return added.lock() == delegate;
                                    });
            if (stillAdded)
                event(*delegate);
        }
    });
}

std::optional<ChatError> ChatClient::registerSDKWithAppKeyApnsCertName(const std::string& appKey,
                                                                       const std::string& apnsCertName)
{
    appKey_ = appKey;
    apnsCertName_ = apnsCertName;
    registered_ = !appKey.empty();
    if (!registered_) {
        log("chat: no app key is set, chat is unavailable");
        return ChatError{ChatError::InvalidAppKey, "no app key: the chat service is unavailable"};
    }
    if (!isLoggedIn() && isAutoLoginEnabled()) {
        const auto remembered = store().setting(LastUserSetting);
        if (remembered && !remembered->empty())
            autoLogin(*remembered);
    }
    return std::nullopt;
}

void ChatClient::autoLogin(const std::string& username)
{
    notifyDelegates([info = infoFor(username)](ChatManagerDelegate& delegate) {
        delegate.willAutoLoginWithInfoError(info, std::nullopt);
    });
    post([this, username] {
        const auto error = takeLoginOutcome();
        if (!error)
            startSession(username);
        notifyDelegates([info = error ? Json() : infoFor(username), error](ChatManagerDelegate& delegate) {
            delegate.didAutoLoginWithInfoError(info, error);
        });
    });
}

void ChatClient::addDelegate(const std::shared_ptr<ChatManagerDelegate>& delegate)
{
    if (!delegate)
        return;
    std::erase_if(delegates_, [](const auto& weak) { return weak.expired(); });
    if (std::none_of(delegates_.begin(), delegates_.end(), [&](const auto& weak) { return weak.lock() == delegate; }))
        delegates_.push_back(delegate);
}

void ChatClient::removeDelegate(const ChatManagerDelegate* delegate)
{
    // An expired entry goes too: this may run from the delegate's own destructor.
    std::erase_if(delegates_, [&](const auto& weak) {
        auto added = weak.lock();
        return !added || added.get() == delegate;
    });
}

void ChatClient::recordApplicationEvent(std::string name)
{
    applicationEvents_.push_back(std::move(name));
}

void ChatClient::applicationDidFinishLaunchingWithOptions(Application&, const Json& launchOptions)
{
    launchOptions_ = launchOptions;
    recordApplicationEvent("applicationDidFinishLaunchingWithOptions");
}

void ChatClient::applicationWillResignActive(Application&) { recordApplicationEvent("applicationWillResignActive"); }
void ChatClient::applicationDidEnterBackground(Application&) { recordApplicationEvent("applicationDidEnterBackground"); }
void ChatClient::applicationWillEnterForeground(Application&) { recordApplicationEvent("applicationWillEnterForeground"); }
void ChatClient::applicationDidBecomeActive(Application&) { recordApplicationEvent("applicationDidBecomeActive"); }
void ChatClient::applicationWillTerminate(Application&) { recordApplicationEvent("applicationWillTerminate"); }

void ChatClient::applicationDidReceiveMemoryWarning(Application&)
{
    recordApplicationEvent("applicationDidReceiveMemoryWarning");
}

void ChatClient::applicationProtectedDataWillBecomeUnavailable(Application&)
{
    recordApplicationEvent("applicationProtectedDataWillBecomeUnavailable");
}

void ChatClient::applicationProtectedDataDidBecomeAvailable(Application&)
{
    recordApplicationEvent("applicationProtectedDataDidBecomeAvailable");
}

void ChatClient::applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application&,
                                                                             const std::string& deviceToken)
{
    recordApplicationEvent("applicationDidRegisterForRemoteNotificationsWithDeviceToken");
    deviceToken_ = deviceToken;
    // Bound to the user of the session; a later login binds it then.
    deviceTokenBound_ = isLoggedIn() && !deviceToken.empty();
}

void ChatClient::applicationDidFailToRegisterForRemoteNotificationsWithError(Application&, const std::string&)
{
    recordApplicationEvent("applicationDidFailToRegisterForRemoteNotificationsWithError");
}

void ChatClient::applicationDidReceiveRemoteNotification(Application&, const Json&)
{
    recordApplicationEvent("applicationDidReceiveRemoteNotification");
}

bool ChatClient::isAutoLoginEnabled()
{
    return store().setting(AutoLoginSetting) == "1";
}

void ChatClient::setIsAutoLoginEnabled(bool enabled)
{
    store().setSetting(AutoLoginSetting, enabled ? "1" : "0");
}

Json ChatClient::loginInfo() const
{
    return isLoggedIn() ? infoFor(username_) : Json();
}

std::optional<ChatError> ChatClient::takeLoginOutcome()
{
    if (loginOutcomes_.empty())
        return std::nullopt;
    auto outcome = loginOutcomes_.front();
    loginOutcomes_.pop_front();
    return outcome;
}

void ChatClient::startSession(const std::string& username)
{
    username_ = username;
    // The user, never the password, is what an automatic login needs.
    store().setSetting(LastUserSetting, username);
    deviceTokenBound_ = !deviceToken_.empty();
    notifyDelegates([](ChatManagerDelegate& delegate) {
        delegate.didConnectionStateChanged(ChatConnectionState::Connected);
    });
}

void ChatClient::endSession(bool forgetUser)
{
    username_.clear();
    if (forgetUser)
        store().removeSetting(LastUserSetting);
    notifyDelegates([](ChatManagerDelegate& delegate) {
        delegate.didConnectionStateChanged(ChatConnectionState::Disconnected);
    });
}

void ChatClient::asyncLoginWithUsernamePassword(const std::string& username, const std::string& password,
                                                Completion onLogin)
{
    loginAttempts_.push_back({username, password});
    post([this, username, onLogin = std::move(onLogin)] {
        std::optional<ChatError> error;
        if (!registered_)
            error = ChatError{ChatError::InvalidAppKey, "the chat service is unavailable"};
        else if (username.empty())
            error = ChatError{ChatError::InvalidUsername, "no user name"};
        else
            error = takeLoginOutcome();
        if (!error)
            startSession(username);
        const Json info = error ? Json() : infoFor(username);
        if (onLogin)
            onLogin(info, error);
        notifyDelegates([info, error](ChatManagerDelegate& delegate) { delegate.didLoginWithInfoError(info, error); });
    });
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, Completion onLogoff)
{
    logoffs_.push_back(unbindDeviceToken);
    post([this, unbindDeviceToken, onLogoff = std::move(onLogoff)] {
        std::optional<ChatError> error;
        if (!isLoggedIn()) {
            error = ChatError{ChatError::NotLoggedIn, "not logged in"};
        } else {
            if (unbindDeviceToken)
                deviceTokenBound_ = false;
            endSession(true);
        }
        if (onLogoff)
            onLogoff(Json(), error);
    });
}

std::vector<std::shared_ptr<ChatConversation>> ChatClient::conversations()
{
    if (!isLoggedIn())
        return {};
    return store().conversations(username_);
}

void ChatClient::importDataToNewDatabase()
{
    if (isLoggedIn())
        databaseLoads_.push_back("import " + username_);
}

void ChatClient::loadDataFromDatabase()
{
    if (!isLoggedIn())
        return;
    databaseLoads_.push_back("load " + username_);
    notifyDelegates([list = conversations()](ChatManagerDelegate& delegate) { delegate.didUpdateConversationList(list); });
}

void ChatClient::asyncFetchMyGroupList(GroupsCompletion onGroups)
{
    post([this, onGroups = std::move(onGroups)] {
        std::vector<std::string> groups;
        std::optional<ChatError> error;
        if (!isLoggedIn()) {
            error = ChatError{ChatError::NotLoggedIn, "not logged in"};
        } else if (const auto found = groups_.find(username_); found != groups_.end()) {
            groups = found->second;
        }
        if (onGroups)
            onGroups(groups, error);
        notifyDelegates([groups, error](ChatManagerDelegate& delegate) { delegate.didUpdateGroupList(groups, error); });
    });
}

ChatClientControl ChatClient::control()
{
    return ChatClientControl(*this);
}

void ChatClient::resetForTesting()
{
    ++generation_;
    store_.reset();
    registered_ = false;
    appKey_.clear();
    apnsCertName_.clear();
    autoFetchBuddyList_ = false;
    delegates_.clear();
    username_.clear();
    deviceToken_.clear();
    deviceTokenBound_ = false;
    loginOutcomes_.clear();
    loginAttempts_.clear();
    applicationEvents_.clear();
    launchOptions_ = Json();
    logoffs_.clear();
    databaseLoads_.clear();
    groups_.clear();
}

} // namespace platform
