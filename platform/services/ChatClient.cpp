/*
 * Runs one user's chat session: login, sending, receiving and the local store, either through a
 * relay server or, when no relay address is set, from outcomes queued in memory. The session's
 * state belongs to the main loop. Blocking requests run on worker queues and a poll thread, which
 * post their answers back; worker answers carry the generation_ they began under and are dropped
 * once shutdown or resetForTesting has raised it. startSession must have run before messages flow,
 * and endSession undoes it. Delegates hear of events on a later turn of the main loop, through
 * notifyDelegates.
 */
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientRelay.h"

#include "platform/av/Asset.h"
#include "platform/av/AssetImageGenerator.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLCancellation.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/URLQuery.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/services/ChatRelayLink.h"
#include "platform/services/ChatStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageContext.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {

// Keys of the settings kept in the store. endSession(true) and autoLoginFailed remove the user and
// the relay token; the robots and the push nickname stay, and startSession reads them back.
constexpr const char* AutoLoginSetting = "auto_login";
constexpr const char* LastUserSetting = "last_username";
constexpr const char* RelayTokenSetting = "relay_token";
constexpr const char* RobotsSetting = "robots";
constexpr const char* PushNicknameSetting = "push_nickname";
// Seconds the relay may hold a poll, and the pauses after a failed one (doubling up to the last).
constexpr double kPollWait = 20;
// Failed polls in a row pause 0.1, 0.2, 0.4, 0.8, 1.6 and from then on 2 seconds. sendThroughRelay
// builds its own pauses on the first value too.
constexpr double kFirstRetryPause = 0.1;
constexpr double kLongestRetryPause = 2;
// The longest pause a relay may ask for between polls, and the pauses after empty polls answered
// early (doubling up to the last): a relay answering at once costs a poll a second, and a message
// sent meanwhile arrives within it.
constexpr double kLongestRelayPause = 30;
constexpr double kFirstEmptyPollPause = 0.1;
constexpr double kLongestEmptyPollPause = 1;
// Tries for one message, the first included; sendThroughRelay pauses 0.2 seconds before the second
// and 0.4 before the third.
constexpr int kSendAttempts = 3;
constexpr double kThumbnailSide = 200;

Json infoFor(const std::string& username)
{
    return Json{{"username", username}};
}

// One cursor for each user, as in relay_cursor:ann, so that logging in as someone else does not
// skip or repeat part of that user's queue.
std::string cursorKey(const std::string& owner) { return "relay_cursor:" + owner; }

// Tells a relay that did not answer from one that refused. relayResume keeps the session on such a
// failure and sendThroughRelay tries again, so a code added here changes both.
bool isConnectionFailure(const ChatError& error)
{
    return error.code == ChatError::ServerNotReachable || error.code == ChatError::ServerTimeout;
}

// Read from the settings at each call. Empty means there is no relay: a login then takes the
// in-memory path and starts a session without a poll thread.
std::string relayUrl() { return Settings::get("chat_server_url"); }

bool hasAttachment(ChatBodyType type)
{
    return type == ChatBodyType::Image || type == ChatBodyType::Video || type == ChatBodyType::Voice;
}

// Whether a message from the relay can be kept: its id (which names its files here) a plain
// name, its bodies of the kinds there are. File ids only ever travel escaped in a query.
bool isUsableRelayedMessage(const ChatMessage& message)
{
    if (!isSafeRelayName(message.messageId))
        return false;
    // The kind is a number read from the relay's JSON, so it may lie outside the enum. The test
    // relies on Text being the first kind and Voice the last; a message without bodies passes.
    return std::all_of(message.bodies.begin(), message.bodies.end(), [](const ChatMessageBody& body) {
        const int type = static_cast<int>(body.type);
        return type >= static_cast<int>(ChatBodyType::Text) && type <= static_cast<int>(ChatBodyType::Voice);
    });
}

// The extension an attachment's file takes here, by its kind.
std::string attachmentExtension(ChatBodyType type, bool thumbnail)
{
    if (thumbnail || type == ChatBodyType::Image)
        return "jpg";
    if (type == ChatBodyType::Video)
        return "mp4";
    if (type == ChatBodyType::Voice)
        return "amr";
    return "";
}

// Where the relay serves the attachment of that id; none without an id.
std::string relayFileUrl(const std::string& base, const std::string& fileId)
{
    return fileId.empty() ? std::string() : base + "/chat/file?" + buildQuery({{"id", fileId}});
}

} // namespace

// The worker tasks copy this pointer, so one cancel reaches the requests under way, and
// resetForTesting can put a new one in place without reviving them.
ChatClient::ChatClient() : calls_(std::make_shared<URLCancellation>())
{
    // Made first, so that it outlives the client at exit.
    RunLoop::main();
}

void ChatClient::shutdown()
{
    // Raised first: answers already posted to the main loop compare this number when they run and
    // drop themselves.
    ++generation_;
    // Whatever is on its way ends now, and what is queued fails at once: the end waits for no
    // upload. A message whose send did not finish is failed at the next start.
    calls_->cancel();
    stopPolling();
    workQueue_.reset();
    uploadQueue_.reset();
    fetchQueue_.reset();
    optionsQueue_.reset();
    // The store closes with its last holder: its write-ahead log folds into the database and
    // goes, as at any clean end, instead of waiting for the next start to be recovered.
    {
        // sessionStore_ is a further holder of the same store, so it has to be let go as well as
        // store_. The lock is for updateMessageExtToDB, which reads it.
        std::lock_guard lock(sessionMutex_);
        sessionStore_.reset();
    }
    store_.reset();
}

ChatClient& ChatClient::shared()
{
    // Made with new and not deleted, so the object is still there for code that runs late in the
    // exit; shutdown, registered once here, releases what it holds.
    static ChatClient* client = [] {
        auto* made = new ChatClient;
        std::atexit(+[] { ChatClient::shared().shutdown(); });
        return made;
    }();
    return *client;
}

std::shared_ptr<ChatStore> ChatClient::store()
{
    // Opened on first use and again after shutdown or a reset has dropped it. It takes no lock, so
    // the poll thread uses the store held by its Relay instead.
    if (!store_)
        store_ = ChatStore::open();
    return store_;
}

DispatchQueue& ChatClient::workQueue()
{
    // Carries the short requests: logins, logoffs, read acknowledgements, the robot list and
    // messages with no file left to upload.
    if (!workQueue_)
        workQueue_ = std::make_unique<DispatchQueue>("chat.client");
    return *workQueue_;
}

DispatchQueue& ChatClient::uploadQueue()
{
    // Kept apart from the work queue so that a long upload does not hold back short messages and
    // acknowledgements.
    if (!uploadQueue_)
        uploadQueue_ = std::make_unique<DispatchQueue>("chat.client.upload");
    return *uploadQueue_;
}

DispatchQueue& ChatClient::fetchQueue()
{
    if (!fetchQueue_)
        fetchQueue_ = std::make_unique<DispatchQueue>("chat.client.fetch");
    return *fetchQueue_;
}

bool ChatClient::isConsoleLogEnabled() const { return boolValue(std::string_view(Settings::get("chat_console_log"))); }

void ChatClient::consoleLog(const std::string& line) const
{
    if (isConsoleLogEnabled())
        log("chat: " + line);
}

void ChatClient::post(std::function<void()> task)
{
    // The task runs on a later turn, not inside this call, and not at all if the generation has
    // changed by then. endSession leaves the generation alone, so a task posted just before a
    // logoff still runs after it.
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
        // The loop walks its own copy, so a delegate may add or remove delegates from inside its
        // event. delegates_ is searched afresh for each one, because an earlier listener may have
        // removed a later one.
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
    // Needs the auto-login flag and a remembered user. A logoff removes that user, so someone who
    // logged off is not brought back at the next start.
    if (!isLoggedIn() && isAutoLoginEnabled()) {
        const auto remembered = store()->setting(LastUserSetting);
        if (remembered && !remembered->empty())
            autoLogin(*remembered);
    }
    return std::nullopt;
}

void ChatClient::autoLogin(const std::string& username)
{
    // Set before a request goes out: until startSession has run, loginInfo and localOwner answer
    // with this name.
    autoLoginUser_ = username;
    // Its chat shows from the store before the session is back.
    failUnfinishedSends(username);
    // Begins on the next turn: the app adds its delegates right after registering, and they
    // hear the automatic login from its start.
    post([this, username] {
        notifyDelegates([info = infoFor(username)](ChatManagerDelegate& delegate) {
            delegate.willAutoLoginWithInfoError(info, std::nullopt);
        });
        if (!relayUrl().empty()) {
            relayResume(username);
            return;
        }
        // Posted again so that the delegates have heard willAutoLogin before the outcome is taken
        // and reported.
        post([this, username] {
            const auto error = takeLoginOutcome();
            autoLoginUser_.clear();
            if (!error)
                startSession(username, {});
            else
                autoLoginFailed();
            notifyDelegates([info = error ? Json() : infoFor(username), error](ChatManagerDelegate& delegate) {
                delegate.didAutoLoginWithInfoError(info, error);
            });
        });
    });
}

void ChatClient::relayResume(const std::string& username)
{
    // The tokens, the address and the generation are read here on the main loop and copied into
    // the task, so the worker thread does not read the client's own state.
    const std::string token = store()->setting(RelayTokenSetting).value_or("");
    const std::string accessToken = UserDefaults::standardUserDefaults().stringForKey("accessToken");
    const std::string base = relayUrl();
    const unsigned generation = generation_;
    workQueue().async([this, base, token, accessToken, username, generation, calls = calls_] {
        // Without a kept token no request is made. The made-up refusal is not a connection
        // failure, so it leads to autoLoginFailed below.
        auto answer = token.empty() ? ChatRelayLink::Answer{ChatError{ChatError::AuthenticationFailure, "no session"}, {}}
                                    : ChatRelayLink(base, calls).resume(token, accessToken);
        RunLoop::main().post([this, answer, username, token, generation] {
            if (generation != generation_)
                return;
            // Unreachable now is no refusal: the session goes on and the poll reconnects.
            std::optional<ChatError> error = answer.error;
            if (error && isConnectionFailure(*error))
                error.reset();
            autoLoginUser_.clear();
            if (!error) {
                startSession(username, token);
                holdPushOptions(valueForKey(answer.body, "pushOptions"));
            } else
                autoLoginFailed();
            notifyDelegates([info = error ? Json() : infoFor(username), error](ChatManagerDelegate& delegate) {
                delegate.didAutoLoginWithInfoError(info, error);
            });
        });
    });
}

void ChatClient::autoLoginFailed()
{
    // Without a password nothing can log the user in again: the login screens must.
    store()->removeSetting(RelayTokenSetting);
    store()->removeSetting(LastUserSetting);
    setIsAutoLoginEnabled(false);
}

void ChatClient::addDelegate(const std::shared_ptr<ChatManagerDelegate>& delegate)
{
    if (!delegate)
        return;
    // Delegates are held weakly, so adding one does not keep it alive. Dead entries are swept
    // here, and a delegate added twice is kept once and hears each event once.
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

void ChatClient::recordApplicationEvent(std::string name) { noteForTests(applicationEvents_, std::move(name)); }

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
    auto error = bindOutcome_;
    if (!error && deviceToken.empty())
        error = ChatError{ChatError::BadRequest, "no device token"};
    // Bound to the user of the session; a later login binds it then.
    deviceTokenBound_ = !error && isLoggedIn();
    notifyDelegates([error](ChatManagerDelegate& delegate) { delegate.didBindDeviceWithError(error); });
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
    return store()->setting(AutoLoginSetting) == "1";
}

bool ChatClient::storeStartedOver() { return store()->startedOver(); }

void ChatClient::setIsAutoLoginEnabled(bool enabled)
{
    store()->setSetting(AutoLoginSetting, enabled ? "1" : "0");
}

Json ChatClient::loginInfo() const
{
    // The last login's info is kept while the automatic login is under way, as the app reads it
    // at launch to open the user's own stores.
    return isLoggedIn() ? infoFor(username_) : autoLoginUser_.empty() ? Json() : infoFor(autoLoginUser_);
}

std::optional<ChatError> ChatClient::takeLoginOutcome()
{
    if (loginOutcomes_.empty())
        return std::nullopt;
    auto outcome = loginOutcomes_.front();
    loginOutcomes_.pop_front();
    return outcome;
}

// Makes the user the current one; called on the main loop once a login or a resume lets the
// session go on. An empty relayToken gives a session without a relay, so no poll thread starts and
// no buddies are fetched.
void ChatClient::startSession(const std::string& username, const std::string& relayToken)
{
    // startPolling replaces relay_, so an earlier session's poll has to be stopped while it can
    // still be reached.
    stopPolling();
    username_ = username;
    {
        // updateMessageExtToDB works from this locked copy of the owner and the store; username_
        // and store_ are used without a lock.
        std::lock_guard lock(sessionMutex_);
        sessionOwner_ = username;
        sessionStore_ = store();
    }
    failUnfinishedSends(username);
    // The user, never the password, is what an automatic login needs.
    store()->setSetting(LastUserSetting, username);
    // A list already held is left alone. Stored text that does not parse, or is not an array,
    // leaves the robots empty.
    if (robots_.empty()) {
        if (const auto held = parseJson(store()->setting(RobotsSetting).value_or("")); held && held->is_array()) {
            for (const Json& entry : *held)
                robots_.push_back({stringValue(valueForKey(entry, "username")), stringValue(valueForKey(entry, "nickname"))});
        }
    }
    if (pushOptions_.nickname.empty())
        pushOptions_.nickname = store()->setting(PushNicknameSetting).value_or("");
    deviceTokenBound_ = !deviceToken_.empty() && !bindOutcome_;
    if (!relayToken.empty()) {
        // relayResume picks this up at the next start in place of a password.
        store()->setSetting(RelayTokenSetting, relayToken);
        startPolling(username, relayToken);
        // The lists kept from the user's last session stand until the service's arrive.
        restoreBuddies(username);
        fetchBuddiesFromRelay(nullptr);
    }
    // Posted, so a caller's onLogin runs before delegates hear Connected, and Connected comes
    // before the login result posted after this.
    notifyDelegates([](ChatManagerDelegate& delegate) {
        delegate.didConnectionStateChanged(ChatConnectionState::Connected);
    });
}

// Ends the session on this device and tells the relay nothing; the logoff request is sent by
// asyncLogoffWithUnbindDeviceToken. With forgetUser the next start finds no user to log in
// automatically.
void ChatClient::endSession(bool forgetUser)
{
    stopPolling();
    username_.clear();
    {
        std::lock_guard lock(sessionMutex_);
        sessionOwner_.clear();
        sessionStore_.reset();
    }
    if (forgetUser) {
        store()->removeSetting(LastUserSetting);
        store()->removeSetting(RelayTokenSetting);
    }
    notifyDelegates([](ChatManagerDelegate& delegate) {
        delegate.didConnectionStateChanged(ChatConnectionState::Disconnected);
    });
}

void ChatClient::asyncLoginWithUsernamePassword(const std::string& username, const std::string& password,
                                                Completion onLogin)
{
    noteForTests(loginAttempts_, LoginAttempt{username, password});
    // An empty user name or a missing registration goes the other way even if a relay is set, so
    // that the error is made on a later turn and onLogin does not run inside this call.
    if (registered_ && !username.empty() && !relayUrl().empty()) {
        relayLogin(username, password, std::move(onLogin));
        return;
    }
    post([this, username, onLogin = std::move(onLogin)] {
        std::optional<ChatError> error;
        if (!registered_)
            error = ChatError{ChatError::InvalidAppKey, "the chat service is unavailable"};
        else if (username.empty())
            error = ChatError{ChatError::InvalidUsername, "no user name"};
        else
            error = takeLoginOutcome();
        if (!error)
            startSession(username, {});
        const Json info = error ? Json() : infoFor(username);
        if (onLogin)
            onLogin(info, error);
        notifyDelegates([info, error](ChatManagerDelegate& delegate) { delegate.didLoginWithInfoError(info, error); });
    });
}

void ChatClient::relayLogin(const std::string& username, const std::string& password, Completion onLogin)
{
    const std::string accessToken = UserDefaults::standardUserDefaults().stringForKey("accessToken");
    const std::string base = relayUrl();
    const unsigned generation = generation_;
    consoleLog("login " + username);
    workQueue().async([this, base, username, password, accessToken, generation, calls = calls_, onLogin = std::move(onLogin)] {
        const auto answer = ChatRelayLink(base, calls).login(username, password, accessToken);
        RunLoop::main().post([this, answer, username, generation, onLogin] {
            if (generation != generation_)
                return;
            std::optional<ChatError> error = answer.error;
            const std::string token = stringValue(valueForKey(answer.body, "token"));
            // An answer without a token counts as a failure, since startSession takes an empty
            // token to mean a session without a relay.
            if (!error && token.empty())
                error = ChatError{ChatError::ServerTimeout, "the relay gave no session"};
            if (!error) {
                startSession(username, token);
                holdPushOptions(valueForKey(answer.body, "pushOptions"));
            }
            consoleLog("login " + username + (error ? " failed: " + std::to_string(error->code) : " done"));
            const Json info = error ? Json() : infoFor(username);
            if (onLogin)
                onLogin(info, error);
            notifyDelegates([info, error](ChatManagerDelegate& delegate) { delegate.didLoginWithInfoError(info, error); });
        });
    });
}

void ChatClient::asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, Completion onLogoff)
{
    noteForTests(logoffs_, unbindDeviceToken);
    if (relay_) {
        // The relay forgets the session in the background; here it ends at once.
        const std::string token = relay_->token;
        // The request has its own link and copies of the address and token, because the Relay is
        // stopped when the session ends and may be gone before the queue gets here.
        workQueue().async([base = relay_->link.baseUrl(), token, calls = calls_] { ChatRelayLink(base, calls).logoff(token); });
    }
    post([this, unbindDeviceToken, onLogoff = std::move(onLogoff)] {
        std::optional<ChatError> error;
        if (!isLoggedIn()) {
            error = ChatError{ChatError::NotLoggedIn, "not logged in"};
        } else if (!logoffFailures_.empty()) {
            error = logoffFailures_.front();
            logoffFailures_.pop_front();
        } else {
            if (unbindDeviceToken)
                deviceTokenBound_ = false;
            endSession(true);
        }
        if (onLogoff)
            onLogoff(Json(), error);
    });
}

void ChatClient::startPolling(const std::string& username, const std::string& token)
{
    // relay_ is set before the thread starts, because the tasks that thread posts run only if
    // their relay is still relay_. The Relay gets its own hold on the store and calls_, and the
    // thread's copy of the pointer keeps it alive while it runs.
    relay_ = std::make_shared<Relay>(relayUrl(), username, token, store(), calls_);
    relay_->poller = std::thread([this, relay = relay_] { pollLoop(relay); });
    {
        std::lock_guard lock(sessionMutex_);
        sessionRelay_ = relay_;
    }
}

void ChatClient::stopPolling()
{
    if (!relay_)
        return;
    // Taken out of relay_ before it is stopped: the tasks its thread has already handed to toMain
    // then no longer match and are dropped, and a pause still to be chosen on the main loop ends
    // at once.
    auto relay = std::move(relay_);
    relay_.reset();
    {
        std::lock_guard lock(sessionMutex_);
        sessionRelay_.reset();
    }
    relay->stop();
}

// The poll thread's body. Each round reads the cursor, asks the relay for what follows it, writes
// the entries and the new cursor to the store, and posts the news to the main loop. It ends when
// the Relay is stopping or the relay refuses the session; other errors lead to another poll after
// a pause.
void ChatClient::pollLoop(std::shared_ptr<Relay> relay)
{
    // The backlog waiting at login comes first, as one offline batch; then one message at a time.
    bool offline = true;
    std::vector<ChatMessage> batch;
    std::vector<std::pair<std::string, std::string>> batchReceipts;
    double retryPause = kFirstRetryPause;
    bool reconnecting = false;
    // Runs a task on the main loop only while this relay is still the session's. After a logoff
    // the task is dropped, but messages it carried are already in the store. The weak pointer
    // keeps a waiting task from prolonging the Relay's life.
    auto toMain = [this, weak = std::weak_ptr<Relay>(relay)](std::function<void()> task) {
        RunLoop::main().post([this, weak, task = std::move(task)] {
            auto alive = weak.lock();
            if (alive && alive == relay_)
                task();
        });
    };
    while (!relay->isStopping()) {
        // Read from the store each round, so it is the value the last transaction kept. A user
        // with no cursor yet starts from 0.
        const long long cursor = longLongValue(std::string_view(relay->store->setting(cursorKey(relay->username)).value_or("0")));
        // No waiting while the backlog is read, since its end shows as an empty answer and that
        // has to come at once.
        const double wait = offline ? 0 : kPollWait;
        // Written on the main loop because pauseAfterEmptyPoll reads it there, by the same clock.
        RunLoop::main().post([weak = std::weak_ptr<Relay>(relay)] {
            if (auto alive = weak.lock())
                alive->pollStarted = RunLoop::main().uptime();
        });
        const auto answer = relay->link.poll(relay->token, cursor, wait, relay->cancellation);
        // An answer that arrives after the stop is thrown away whole. Nothing was kept and the
        // cursor has not moved, so the next session asks for the same entries again.
        if (relay->isStopping())
            return;
        if (answer.error) {
            // These two codes say the session is over, so asking again is pointless. The thread
            // leaves, and sessionEnded clears up on the main loop.
            if (answer.error->code == ChatError::SessionEnded || answer.error->code == ChatError::AuthenticationFailure) {
                const std::string reason = stringValue(valueForKey(answer.body, "reason"));
                toMain([this, reason] { sessionEnded(reason); });
                return;
            }
            // A lost connection or a bad answer: asked again after a pause that grows.
            if (!reconnecting) {
                // The flag makes one outage give one willAutoReconnect and, after the first good
                // answer, one didAutoReconnectFinished, however many polls fail between.
                reconnecting = true;
                toMain([this] { notifyDelegates([](ChatManagerDelegate& delegate) { delegate.willAutoReconnect(); }); });
            }
            if (!pauseOnMainLoop(relay, [pause = retryPause](Relay&) { return pause; }))
                return;
            retryPause = std::min(retryPause * 2, kLongestRetryPause);
            continue;
        }
        retryPause = kFirstRetryPause;
        if (reconnecting) {
            reconnecting = false;
            toMain([this] {
                notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didAutoReconnectFinishedWithError(std::nullopt); });
            });
        }
        const Json& entries = valueForKey(answer.body, "entries");
        if (!entries.is_array() || entries.empty()) {
            // An empty answer ends the backlog. What was collected goes out as one batch, and the
            // next poll follows at once, this time held for up to 20 seconds.
            if (offline) {
                offline = false;
                if (!batch.empty() || !batchReceipts.empty())
                    toMain([this, batch = std::move(batch), receipts = std::move(batchReceipts)] { deliver(batch, receipts, true); });
                batch.clear();
                batchReceipts.clear();
                continue;
            }
            const double retryAfter = doubleValue(valueForKey(answer.body, "retryAfter"));
            if (!pauseOnMainLoop(
                    relay, [this, wait, retryAfter](Relay& polling) { return pauseAfterEmptyPoll(polling, wait, retryAfter); }))
                return;
            continue;
        }
        {
            // The pause grows on the main loop in pauseAfterEmptyPoll and is cleared on this
            // thread, so both take the relay's mutex.
            std::lock_guard lock(relay->mutex);
            relay->emptyPollPause = 0;
        }
        // Kept before anyone hears of them, with how far the queue was read, in one step: a
        // process killed anywhere here asks again from what it kept, and keeps nothing twice.
        std::vector<ChatMessage> arrived;
        std::vector<std::pair<std::string, std::string>> receipts;
        std::vector<Json> events;
        long long last = cursor;
        relay->store->transaction([&] {
            for (const Json& entry : entries) {
                // Starts at the old cursor and takes the highest number seen, so it cannot go
                // back: from 40, entries 41, 43 and 42 give 43. Entries skipped below count too
                // and are not asked for again.
                last = std::max(last, longLongValue(valueForKey(entry, "seq")));
                const std::string kind = stringValue(valueForKey(entry, "kind"));
                if (kind == "message") {
                    ChatMessage message = chatMessageFromJson(valueForKey(entry, "message"));
                    if (message.to != relay->username)
                        continue;
                    // What the relay hands over is data: a message that would name a path or
                    // a kind there is not, is dropped, and the queue read past it.
                    if (!isUsableRelayedMessage(message)) {
                        log("chat: dropped a relayed message with an unusable id or body");
                        continue;
                    }
                    message.isRead = false;
                    message.deliveryState = ChatDeliveryState::Delivered;
                    for (auto& body : message.bodies) {
                        // The sender's files are the sender's: this side downloads its own, from
                        // the relay by the ids it gave them. An address that came with the body
                        // (a relay should have dropped it) is never fetched.
                        body.localPath.clear();
                        body.thumbnailLocalPath.clear();
                        body.downloadStatus = ChatDownloadState::Pending;
                        body.thumbnailDownloadStatus = ChatDownloadState::Pending;
                        body.remotePath = relayFileUrl(relay->link.baseUrl(), body.fileId);
                        body.thumbnailRemotePath = relayFileUrl(relay->link.baseUrl(), body.thumbnailFileId);
                    }
                    // addMessage says whether the message was new, so one the relay sends twice is
                    // announced once.
                    if (relay->store->addMessage(relay->username, message).newMessage)
                        arrived.push_back(std::move(message));
                } else if (kind == "receipt") {
                    const std::string messageId = stringValue(valueForKey(entry, "messageId"));
                    if (auto sent = relay->store->message(relay->username, messageId)) {
                        sent->isReadAcked = true;
                        relay->store->updateMessage(relay->username, *sent);
                        receipts.emplace_back(messageId, stringValue(valueForKey(entry, "from")));
                    }
                } else if (kind == "buddy" || kind == "group" || kind == "room") {
                    events.push_back(entry);
                }
            }
            relay->store->setSetting(cursorKey(relay->username), std::to_string(last));
            return true;
        });
        if (!events.empty())
            toMain([this, events = std::move(events)] {
                for (const Json& event : events) {
                    if (stringValue(valueForKey(event, "kind")) == "room")
                        roomEvent(event);
                    else
                        relayEvent(event);
                }
            });
        if (offline) {
            batch.insert(batch.end(), arrived.begin(), arrived.end());
            batchReceipts.insert(batchReceipts.end(), receipts.begin(), receipts.end());
        } else if (!arrived.empty() || !receipts.empty()) {
            toMain([this, arrived = std::move(arrived), receipts = std::move(receipts)] { deliver(arrived, receipts, false); });
        }
    }
}

// Blocks the poll thread while the main loop chooses and times the pause, so it must not be called
// from the main loop, which would then wait for itself. It returns false when the poll loop should
// end instead of polling again. The ticket ties the timer to this one pause, and the weak pointer
// lets the Relay go while a timer is still set.
bool ChatClient::pauseOnMainLoop(const std::shared_ptr<Relay>& relay, std::function<double(Relay&)> choose)
{
    const unsigned long long ticket = relay->beginPause();
    RunLoop::main().post([this, weak = std::weak_ptr<Relay>(relay), ticket, choose = std::move(choose)] {
        auto alive = weak.lock();
        if (!alive)
            return;
        // A relay that is no longer the session's is stopping: its thread goes on to its end.
        const double pause = alive == relay_ ? choose(*alive) : 0;
        if (!(pause > 0)) {
            alive->endPause(ticket);
            return;
        }
        noteForTests(pollPauses_, pause);
        alive->pauseTimer = RunLoop::main().performAfterDelay(pause, [weak, ticket] {
            if (auto relay = weak.lock())
                relay->endPause(ticket);
        });
    });
    return relay->awaitPause(ticket);
}

double ChatClient::pauseAfterEmptyPoll(Relay& relay, double wait, double retryAfter)
{
    // Held for less than half its wait: the relay answers at once, so the next poll waits a little
    // longer each time, up to a second; one held its wait, or that brings entries, starts over.
    const bool early = RunLoop::main().uptime() - relay.pollStarted < wait / 2;
    double pause = 0;
    {
        std::lock_guard lock(relay.mutex);
        if (early) {
            pause = relay.emptyPollPause;
            // The current value is used before it is raised, so early answers in a row pause 0,
            // 0.1, 0.2, 0.4, 0.8 and then 1 second. With a wait of 20 seconds, early means
            // answered in under 10.
            relay.emptyPollPause = std::clamp(relay.emptyPollPause * 2, kFirstEmptyPollPause, kLongestEmptyPollPause);
        } else {
            relay.emptyPollPause = 0;
        }
    }
    // The relay's own wish, within bounds: one asking for ages must not stop chat for the run.
    if (retryAfter > 0)
        pause = std::max(pause, std::min(retryAfter, kLongestRelayPause));
    // The longer of the two wins: with an own pause of 0.4, a retryAfter of 5 gives 5 and one of
    // 600 gives 30; with 0 or less the own pause stands.
    return pause;
}

// Announces on the main loop what pollLoop has already stored: receipts first, then messages, then
// the conversation list and the unread count. offline marks the login backlog, which is told as
// one list between two events; later messages are told one by one.
void ChatClient::deliver(const std::vector<ChatMessage>& messages, const std::vector<std::pair<std::string, std::string>>& receipts,
                         bool offline)
{
    for (const auto& receipt : receipts) {
        const std::string messageId = receipt.first;
        const std::string from = receipt.second;
        // The stored copy was marked by the poll thread; this marks the object the app may be
        // showing. Without a live one there is nothing to do.
        if (auto found = records_.find(messageId); found != records_.end()) {
            if (auto live = found->second.lock())
                live->isReadAcked = true;
        }
        notifyDelegates([messageId, from](ChatManagerDelegate& delegate) { delegate.didReceiveHasReadResponse(messageId, from); });
    }
    if (messages.empty())
        return;
    std::vector<ChatMessagePtr> records;
    for (const auto& message : messages) {
        // The app gets one shared object for each message id, so a change made through it is seen
        // wherever that message is held.
        records.push_back(recordFor(message));
        consoleLog("received " + message.messageId + " from " + message.from);
    }
    if (offline) {
        notifyDelegates([](ChatManagerDelegate& delegate) { delegate.willReceiveOfflineMessages(); });
        notifyDelegates([records](ChatManagerDelegate& delegate) { delegate.didFinishedReceiveOfflineMessages(records); });
        notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didEndReceiveOfflineMessages(); });
    } else {
        for (const auto& record : records)
            notifyDelegates([record](ChatManagerDelegate& delegate) { delegate.didReceiveMessage(record); });
    }
    announceConversations();
    notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    // Thumbnails and voice files come down by themselves, as a receiver expects to see them.
    for (const auto& record : records) {
        const ChatMessageBody* body = record->firstBody();
        if (!body)
            continue;
        // A body with a thumbnail brings down just that, and its full file waits for
        // asyncFetchMessage. Only the first body is looked at.
        if (!body->thumbnailFileId.empty())
            fetchAttachment(record, true, nullptr);
        else if (body->type == ChatBodyType::Voice && !body->fileId.empty())
            fetchAttachment(record, false, nullptr);
    }
}

void ChatClient::announceConversations()
{
    // The list is read now, not when it is delivered, so delegates get it as it stood at the
    // event.
    notifyDelegates([list = conversations()](ChatManagerDelegate& delegate) { delegate.didUpdateConversationList(list); });
}

void ChatClient::sessionEnded(const std::string& reason)
{
    consoleLog("session ended: " + reason);
    // Ended before the reason is told, so delegates hear Disconnected first. A reason other than
    // the two below gives the Disconnected event alone.
    endSession(true);
    if (reason == "removed")
        notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didRemovedFromServer(); });
    else if (reason == "other_device")
        notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didLoginFromOtherDevice(); });
}

std::vector<std::shared_ptr<ChatConversation>> ChatClient::conversations()
{
    std::vector<std::shared_ptr<ChatConversation>> list;
    if (!isLoggedIn())
        return list;
    for (const auto& [chatter, type] : store()->conversations(username_))
        list.push_back(std::make_shared<ChatConversation>(username_, chatter, type));
    return list;
}

std::vector<std::shared_ptr<ChatConversation>> ChatClient::loadAllConversationsFromDatabaseWithAppend2Chat(bool)
{
    return conversations();
}

std::shared_ptr<ChatConversation> ChatClient::conversationForChatter(const std::string& chatter, ChatType type)
{
    if (!isLoggedIn() || chatter.empty())
        return nullptr;
    // The conversation is added to the store if it is missing, and the list is announced just in
    // that case, so opening an existing chat causes no event.
    if (store()->addConversation(username_, chatter, type))
        announceConversations();
    return std::make_shared<ChatConversation>(username_, chatter, type);
}

bool ChatClient::removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat)
{
    return removeConversationsByChatters({chatter}, deleteMessages, append2Chat);
}

bool ChatClient::removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages, bool)
{
    if (!isLoggedIn())
        return false;
    bool removed = false;
    // Walks the stored conversations, not the names given, so an unknown name is ignored and does
    // not make the result true. The list and the unread count are announced once, after the last
    // removal.
    for (const auto& [chatter, type] : store()->conversations(username_)) {
        if (std::find(chatters.begin(), chatters.end(), chatter) == chatters.end())
            continue;
        store()->removeConversation(username_, chatter, deleteMessages);
        removed = true;
    }
    if (removed) {
        announceConversations();
        notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    }
    return removed;
}

// The session's user or, before the session is back, the one being logged in automatically; empty
// if there is neither.
std::string ChatClient::localOwner() const { return isLoggedIn() ? username_ : autoLoginUser_; }

void ChatClient::importDataToNewDatabase()
{
    const std::string owner = localOwner();
    if (owner.empty())
        return;
    noteForTests(databaseLoads_, "import " + owner);
    store()->importOlderMessages(owner);
}

void ChatClient::loadDataFromDatabase()
{
    const std::string owner = localOwner();
    if (owner.empty())
        return;
    noteForTests(databaseLoads_, "load " + owner);
    std::vector<std::shared_ptr<ChatConversation>> list;
    // conversations() would be empty before the session is up, so the list is built here from the
    // owner's name.
    for (const auto& [chatter, type] : store()->conversations(owner))
        list.push_back(std::make_shared<ChatConversation>(owner, chatter, type));
    notifyDelegates([list](ChatManagerDelegate& delegate) { delegate.didUpdateConversationList(list); });
}

std::vector<ChatGroup> ChatClient::groupList() const { return groupList_; }
std::vector<std::string> ChatClient::ignoredGroupIds() const { return ignoredGroupIds_; }
std::vector<ChatRobot> ChatClient::robotList() const { return robots_; }

void ChatClient::holdRobots(const std::vector<ChatRobot>& robots)
{
    robots_ = robots;
    Json list = Json::array();
    for (const auto& robot : robots)
        list.push_back({{"username", robot.username}, {"nickname", robot.nickname}});
    store()->setSetting(RobotsSetting, toJsonString(list));
}

void ChatClient::asyncFetchRobotsFromServer(RobotsCompletion onRobots)
{
    // Both paths end here. On an error the robots held so far stay and the callback gets an empty
    // list with the error.
    auto finish = [this, onRobots](const std::vector<ChatRobot>& robots, const std::optional<ChatError>& error) {
        if (!error)
            holdRobots(robots);
        if (onRobots)
            onRobots(error ? std::vector<ChatRobot>{} : robots, error);
    };
    if (!isLoggedIn() || !relay_) {
        post([this, finish] {
            if (!isLoggedIn()) {
                finish({}, ChatError{ChatError::NotLoggedIn, "not logged in"});
            } else if (!robotFetchFailures_.empty()) {
                const ChatError error = robotFetchFailures_.front();
                robotFetchFailures_.pop_front();
                finish({}, error);
            } else {
                finish(serverRobots_, std::nullopt);
            }
        });
        return;
    }
    const unsigned generation = generation_;
    // A request on its way until heard, as asyncRoomCall's.
    workQueue().async([this, weak = std::weak_ptr<Relay>(relay_), finish, generation, hold = URLConnection::holdIdle()] {
        // The session may have ended while the task waited in the queue; the callback then hears
        // that nobody is logged in.
        auto relay = weak.lock();
        const auto answer = relay ? relay->link.robots(relay->token)
                                  : ChatRelayLink::Answer{ChatError{ChatError::NotLoggedIn, "not logged in"}, {}};
        std::vector<ChatRobot> robots;
        for (const Json& entry : valueForKey(answer.body, "robots")) {
            const std::string username = stringValue(valueForKey(entry, "username"));
            if (!username.empty())
                robots.push_back({username, stringValue(valueForKey(entry, "nickname"))});
        }
        RunLoop::main().post([this, finish, robots, error = answer.error, generation, hold] {
            if (generation == generation_)
                finish(robots, error);
        });
    });
}

void ChatClient::setApnsNickname(const std::string& nickname)
{
    pushOptions_.nickname = nickname;
    store()->setSetting(PushNicknameSetting, nickname);
    sendPushOptions();
}

ChatMessagePtr ChatClient::recordFor(const ChatMessage& message)
{
    // Keeps one live object for each message id. The map holds weak pointers, swept here. If the
    // app still holds the message, that object is returned as it is and the fields of the one
    // passed in are not copied over.
    std::erase_if(records_, [](const auto& entry) { return entry.second.expired(); });
    if (auto found = records_.find(message.messageId); found != records_.end()) {
        if (auto live = found->second.lock())
            return live;
    }
    auto record = std::make_shared<ChatMessage>(message);
    records_[message.messageId] = record;
    return record;
}

// Marks the caller's object as being delivered, stores it, and then sends it; the result arrives
// later through finishSend. Storing comes first so that a message whose process ends midway is
// found by failUnfinishedSends at the next start. The same object is returned, or null for null.
ChatMessagePtr ChatClient::asyncSendMessage(const ChatMessagePtr& message)
{
    if (!message)
        return nullptr;
    message->from = username_;
    if (message->chatType == ChatType::Chat && message->conversationChatter.empty())
        message->conversationChatter = message->to;
    message->isRead = true;
    message->deliveryState = ChatDeliveryState::Delivering;
    records_[message->messageId] = message;
    if (!isLoggedIn()) {
        // Failed on a later turn without being stored here, as there is no user to store it under.
        post([this, message] { finishSend(message, *message, ChatError{ChatError::NotLoggedIn, "not logged in"}); });
        return message;
    }
    const auto added = store()->addMessage(username_, *message);
    // A resend finds its message already stored and changes it back from failed to delivering.
    if (!added.newMessage)
        store()->updateMessage(username_, *message);
    if (added.newConversation)
        announceConversations();
    // Keeps failUnfinishedSends from failing this message if a session starts while it is on its
    // way; finishSend takes it out.
    sending_.insert(message->messageId);
    if (!relay_) {
        post([this, message] {
            std::optional<ChatError> error;
            if (!sendOutcomes_.empty()) {
                error = sendOutcomes_.front();
                sendOutcomes_.pop_front();
            }
            finishSend(message, *message, error);
        });
        return message;
    }
    consoleLog("send " + message->messageId + " to " + message->to);
    std::weak_ptr<Relay> weak = relay_;
    const unsigned generation = generation_;
    // A message with a file to upload goes on the uploads' queue, its files before it; the others
    // keep their order on the quick calls' one.
    const bool uploads = std::any_of(message->bodies.begin(), message->bodies.end(), [](const ChatMessageBody& body) {
        // Only files that still lack an id count. A resent image whose file and thumbnail are both
        // up goes on the quick queue.
        return hasAttachment(body.type) && ((!body.localPath.empty() && body.fileId.empty()) ||
                                            (!body.thumbnailLocalPath.empty() && body.thumbnailFileId.empty()));
    });
    (uploads ? uploadQueue() : workQueue()).async([this, weak, message, sent = *message, generation]() mutable {
        // The worker fills in its own copy, sent, and passes message through untouched, because
        // the app may be using that object on the main thread meanwhile.
        auto relay = weak.lock();
        const auto error =
            relay ? sendThroughRelay(*relay, sent, generation) : ChatError{ChatError::NotLoggedIn, "not logged in"};
        RunLoop::main().post([this, message, sent, error, generation] {
            if (generation == generation_)
                finishSend(message, sent, error);
        });
    });
    return message;
}

// Runs on a worker queue and returns the error, if there was one. Ids of files that went up are
// written to sent even when a later step fails; finishSend copies them back, and that is how a
// resend knows which files to skip.
std::optional<ChatError> ChatClient::sendThroughRelay(Relay& relay, ChatMessage& sent, unsigned generation)
{
    std::optional<ChatError> error;
    // Attachments first: the message names them by the relay's ids. A message whose file did not
    // go up is not sent without it: it fails, and a resend tries the missing files again. Each
    // names its message and part, so the relay keeps one copy of a file however often it comes.
    for (auto& body : sent.bodies) {
        if (error || !hasAttachment(body.type))
            continue;
        auto upload = [&](const std::string& path, std::string& fileId, std::string& remote, const std::string& name,
                          const std::string& part) {
            if (path.empty() || !fileId.empty() || error)
                return;
            std::function<void(long long, long long)> progress;
            if (keepsTestRecords_) {
                progress = [this, generation, note = sent.messageId + " " + part](long long taken, long long total) {
                    if (taken >= total)
                        RunLoop::main().post([this, generation, note] {
                            if (generation == generation_)
                                noteForTests(uploadsTaken_, note);
                        });
                };
            }
            const auto answer = relay.link.uploadFile(relay.token, path, name, sent.messageId, part, progress);
            if (answer.error) {
                error = answer.error;
                return;
            }
            const std::string id = stringValue(valueForKey(answer.body, "id"));
            if (id.empty()) {
                error = ChatError{ChatError::ServerTimeout, "the relay named no file"};
                return;
            }
            fileId = id;
            remote = relayFileUrl(relay.link.baseUrl(), fileId);
        };
        // A body with an id but no local file can be sent, as the relay has named the file
        // already. One with neither fails the message.
        if (body.localPath.empty() && body.fileId.empty())
            error = ChatError{ChatError::FileNotFound, "the attachment is missing"};
        upload(body.localPath, body.fileId, body.remotePath, "file", "file");
        upload(body.thumbnailLocalPath, body.thumbnailFileId, body.thumbnailRemotePath, "thumbnail", "thumbnail");
    }
    if (error)
        return error;
    // Where the files lie on this disk is no one else's business: the receiver fetches them by id.
    ChatMessage wire = sent;
    for (auto& body : wire.bodies) {
        body.localPath.clear();
        body.thumbnailLocalPath.clear();
    }
    // A lost connection is tried again; the relay answers a repeat of what it took as done.
    std::optional<ChatError> sendError;
    for (int attempt = 0; attempt < kSendAttempts; ++attempt) {
        // pause gives false when the wait is cut short. The error of the last try is then
        // returned, so the message still fails with a reason.
        if (attempt > 0 && !relay.pause(kFirstRetryPause * (1 << attempt)))
            break;
        sendError = relay.link.send(relay.token, chatMessageToJson(wire)).error;
        if (!sendError || !isConnectionFailure(*sendError))
            break;
    }
    return sendError;
}

// Fails sends that a past process or session left unfinished, in the store and in the live object
// if there is one. Messages in sending_ are still on their way and report their own result.
void ChatClient::failUnfinishedSends(const std::string& owner)
{
    for (auto message : store()->unfinishedSends(owner)) {
        if (sending_.count(message.messageId))
            continue;
        message.deliveryState = ChatDeliveryState::Failed;
        store()->updateMessage(owner, message);
        if (auto found = records_.find(message.messageId); found != records_.end()) {
            if (auto live = found->second.lock())
                live->deliveryState = ChatDeliveryState::Failed;
        }
    }
}

// Settles a send on the main loop. message is the app's object and sent the worker's copy, from
// which just the file ids and addresses are taken over, so changes the app made to other body
// fields meanwhile are kept.
void ChatClient::finishSend(const ChatMessagePtr& message, const ChatMessage& sent, const std::optional<ChatError>& error)
{
    sending_.erase(message->messageId);
    message->deliveryState = error ? ChatDeliveryState::Failed : ChatDeliveryState::Delivered;
    // Bounded by both sizes, since the app may have changed the bodies while the message was on
    // its way.
    for (size_t i = 0; i < message->bodies.size() && i < sent.bodies.size(); ++i) {
        message->bodies[i].fileId = sent.bodies[i].fileId;
        message->bodies[i].remotePath = sent.bodies[i].remotePath;
        message->bodies[i].thumbnailFileId = sent.bodies[i].thumbnailFileId;
        message->bodies[i].thumbnailRemotePath = sent.bodies[i].thumbnailRemotePath;
    }
    // If nobody is logged in by now, the stored message stays as delivering and is failed when its
    // user's next session starts.
    if (isLoggedIn())
        store()->updateMessage(username_, *message);
    consoleLog("sent " + message->messageId + (error ? " failed: " + std::to_string(error->code) : ""));
    notifyDelegates([message, error](ChatManagerDelegate& delegate) { delegate.didSendMessage(message, error); });
    if (error) {
        notifyDelegates([id = message->messageId, chatter = message->conversationChatter, failure = *error](ChatManagerDelegate& delegate) {
            delegate.didFailSendingMessage(id, chatter, failure);
        });
    }
}

ChatMessagePtr ChatClient::asyncResendMessage(const ChatMessagePtr& message)
{
    return asyncSendMessage(message);
}

void ChatClient::sendReadAckForMessage(const ChatMessagePtr& message)
{
    // Own messages and ones already acknowledged are passed over, so calling this again for the
    // same message sends no second request.
    if (!message || message->isAcked || !isLoggedIn() || message->from == username_)
        return;
    message->isAcked = true;
    store()->updateMessage(username_, *message);
    noteForTests(readAcks_, message->messageId);
    if (!relay_)
        return;
    workQueue().async([weak = std::weak_ptr<Relay>(relay_), id = message->messageId, sender = message->from] {
        if (auto relay = weak.lock())
            relay->link.ack(relay->token, id, sender);
    });
}

bool ChatClient::updateMessageExtToDB(const ChatMessage& message)
{
    // Works from the locked copies instead of username_ and store(), and lets go of the lock
    // before the store is used, so a slow write does not hold up the start or end of a session.
    // The copied pointer keeps the store open until the write is done.
    std::string owner;
    std::shared_ptr<ChatStore> store;
    {
        std::lock_guard lock(sessionMutex_);
        owner = sessionOwner_;
        store = sessionStore_;
    }
    if (owner.empty() || !store)
        return false;
    store->updateMessageExt(owner, message.messageId, message.ext);
    return true;
}

std::string ChatClient::attachmentFolder()
{
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::library(), "chat/files");
    FileManager::createDirectory(folder);
    return folder;
}

void ChatClient::asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion)
{
    fetchAttachment(message, true, std::move(completion));
}

void ChatClient::asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion)
{
    fetchAttachment(message, false, std::move(completion));
}

// Downloads the first body's file or thumbnail. The status is set to downloading at once; the
// outcome comes on a later turn, to the completion first and then to the delegates. When there is
// nothing to fetch, the completion alone hears of it.
void ChatClient::fetchAttachment(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion)
{
    ChatMessageBody* body = message ? message->firstBody() : nullptr;
    const std::string fileId = body ? (thumbnail ? body->thumbnailFileId : body->fileId) : std::string();
    // The id is checked here as well because it becomes part of a file path, and the message may
    // have come from the app and not from pollLoop.
    if (!body || fileId.empty() || !relay_ || !isSafeRelayName(message->messageId)) {
        post([message, completion] {
            const ChatError error{ChatError::FileNotFound, "nothing to fetch"};
            if (completion)
                completion(message, error);
        });
        return;
    }
    (thumbnail ? body->thumbnailDownloadStatus : body->downloadStatus) = ChatDownloadState::Downloading;
    // Named by the message's plain id, never by the sender's display name.
    const std::string extension = attachmentExtension(body->type, thumbnail);
    // For the id m7 this gives m7_thumb.jpg for a thumbnail and m7.amr for a voice message. A
    // second download of the same part has the same path.
    const std::string path = attachmentFolder() + "/" + message->messageId + (thumbnail ? "_thumb" : "") + "." + extension;
    fetchQueue().async([this, weak = std::weak_ptr<Relay>(relay_), message, fileId, path, thumbnail, completion,
                        generation = generation_] {
        auto relay = weak.lock();
        const auto answer = relay ? relay->link.downloadFile(relay->token, fileId, path)
                                  : ChatRelayLink::Answer{ChatError{ChatError::NotLoggedIn, "not logged in"}, {}};
        RunLoop::main().post([this, message, path, thumbnail, completion, answer, generation] {
            if (generation != generation_)
                return;
            // Looked up again: the bodies may have changed during the download, and the earlier
            // pointer could then dangle.
            ChatMessageBody* body = message->firstBody();
            if (!body)
                return;
            (thumbnail ? body->thumbnailDownloadStatus : body->downloadStatus) =
                answer.error ? ChatDownloadState::Failed : ChatDownloadState::Successed;
            if (!answer.error)
                (thumbnail ? body->thumbnailLocalPath : body->localPath) = path;
            if (isLoggedIn())
                store()->updateMessage(username_, *message);
            if (completion)
                completion(message, answer.error);
            notifyDelegates([message, error = answer.error](ChatManagerDelegate& delegate) {
                delegate.didMessageAttachmentsStatusChanged(message, error);
            });
        });
    });
}

ChatMessageBody ChatClient::imageBody(const Image& image, const std::string& displayName, double compressionQuality)
{
    ChatMessageBody body;
    body.type = ChatBodyType::Image;
    body.displayName = displayName;
    body.size = {image.size().width, image.size().height};
    // A message is made just for its id, which names the two files; it is not sent.
    const std::string base = attachmentFolder() + "/" + ChatMessage::create({}, {})->messageId;
    const std::string data = image.jpegData(compressionQuality);
    body.localPath = base + ".jpg";
    body.fileLength = static_cast<long long>(data.size());
    // Attachments kept here are the user's alone.
    FileManager::writeFile(body.localPath, data);
    if (auto thumbnail = ImageContext::scaledToFit(image, kThumbnailSide)) {
        body.thumbnailLocalPath = base + "_thumb.jpg";
        body.thumbnailSize = {thumbnail->size().width, thumbnail->size().height};
        const std::string bytes = thumbnail->jpegData(compressionQuality);
        FileManager::writeFile(body.thumbnailLocalPath, bytes);
    }
    body.downloadStatus = ChatDownloadState::Successed;
    body.thumbnailDownloadStatus = ChatDownloadState::Successed;
    return body;
}

ChatMessageBody ChatClient::voiceBody(const std::string& path, const std::string& displayName, int duration)
{
    ChatMessageBody body;
    body.type = ChatBodyType::Voice;
    // The recording is neither copied nor moved, so it has to stay at this path until it has been
    // uploaded.
    body.localPath = path;
    body.displayName = displayName;
    body.duration = duration;
    body.downloadStatus = ChatDownloadState::Successed;
    return body;
}

std::string ChatClient::keptMovie(const std::string& path)
{
    // The temporary folder is emptied at the next launch: a movie handed over there goes with the
    // chat's own files, so that a send that did not finish can be sent again after a restart.
    const std::string temporary = Paths::temporary() + "/";
    // Just movies in the temporary folder are moved; one elsewhere stays where it is. A path with
    // /../ in it could lead out of the folder despite its beginning, so it is left alone too.
    if (!path.starts_with(temporary) || path.find("/../") != std::string::npos || !FileManager::fileExists(path))
        return path;
    const std::string kept = attachmentFolder() + "/" + ChatMessage::create({}, {})->messageId + ".mp4";
    // rename fails, for one, if the folders lie on different file systems. The movie is then sent
    // from where it is.
    if (std::rename(path.c_str(), kept.c_str()) != 0)
        return path;
    ::chmod(kept.c_str(), 0600);
    return kept;
}

ChatMessageBody ChatClient::videoBody(const std::string& path, const std::string& displayName)
{
    ChatMessageBody body;
    body.type = ChatBodyType::Video;
    body.localPath = keptMovie(path);
    body.displayName = displayName;
    body.downloadStatus = ChatDownloadState::Successed;
    if (auto asset = Asset::assetWithURL(body.localPath)) {
        auto generator = AssetImageGenerator::assetImageGeneratorWithAsset(asset);
        // Turns the frame the way the movie is to be shown, so that size and thumbnail match what
        // a viewer sees.
        generator->setAppliesPreferredTrackTransform(true);
        // If the asset or its first frame cannot be read, the body is still returned, with no size
        // and no thumbnail.
        if (auto frame = generator->copyCGImageAtTimeActualTimeError(MediaTime::zero())) {
            body.size = {frame->size().width, frame->size().height};
            if (auto thumbnail = ImageContext::scaledToFit(*frame, kThumbnailSide)) {
                body.thumbnailLocalPath = attachmentFolder() + "/" + ChatMessage::create({}, {})->messageId + "_thumb.jpg";
                body.thumbnailSize = {thumbnail->size().width, thumbnail->size().height};
                const std::string bytes = thumbnail->jpegData(0.6);
                FileManager::writeFile(body.thumbnailLocalPath, bytes);
                body.thumbnailDownloadStatus = ChatDownloadState::Successed;
            }
        }
    }
    return body;
}

std::string ChatClient::sessionToken() const { return relay_ ? relay_->token : std::string(); }

ChatClientControl ChatClient::control()
{
    return ChatClientControl(*this);
}

// Brings the client back to an unregistered state within the same process. The order matters at
// the top: the generation is raised and requests are cancelled before the queues go.
// keepsTestRecords_ stays on afterwards.
void ChatClient::resetForTesting()
{
    keepsTestRecords_ = true;
    ++generation_;
    // As at the end of a process: what is on its way ends, and queued work fails at once against
    // the old generation and posts nothing that runs.
    calls_->cancel();
    stopPolling();
    workQueue_.reset();
    uploadQueue_.reset();
    fetchQueue_.reset();
    optionsQueue_.reset();
    // Work started earlier keeps the cancelled one; requests from here on need one that is not
    // cancelled.
    calls_ = std::make_shared<URLCancellation>();
    sending_.clear();
    store_.reset();
    registered_ = false;
    appKey_.clear();
    apnsCertName_.clear();
    autoFetchBuddyList_ = false;
    delegates_.clear();
    username_.clear();
    autoLoginUser_.clear();
    {
        std::lock_guard lock(sessionMutex_);
        sessionOwner_.clear();
        sessionStore_.reset();
    }
    deviceToken_.clear();
    deviceTokenBound_ = false;
    records_.clear();
    pushOptions_ = {};
    pushOptionsUpdates_.clear();
    logoffFailures_.clear();
    loginOutcomes_.clear();
    sendOutcomes_.clear();
    bindOutcome_.reset();
    loginAttempts_.clear();
    applicationEvents_.clear();
    launchOptions_ = Json();
    logoffs_.clear();
    databaseLoads_.clear();
    groupList_.clear();
    ignoredGroupIds_.clear();
    robots_.clear();
    serverRobots_.clear();
    robotFetchFailures_.clear();
    buddies_.clear();
    blocked_.clear();
    buddyCalls_.clear();
    buddyCallFailures_.clear();
    readAcks_.clear();
    pollPauses_.clear();
    uploadsTaken_.clear();
    resetRooms();
}

} // namespace platform
