// The application delegate's chat service start-up: push registration, the chat client's
// registration and delegate, and the forwarding of the application's life-cycle events.
#include "app/AppDelegate.h"

#include "account/QXLoginSession.h"
#include "chat/UIViewControllerHUD.h"
#include "net/QXServer.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/Application.h"

#include <functional>

// Starts chat in an order that matters: the client is registered with its key before it is used,
// the delegate is attached before the launch is passed on so that login callbacks can reach it,
// and the check for a lost store comes last because it asks for the state the launch leaves
// behind.
void AppDelegate::chatServiceApplicationDidFinishLaunchingWithOptions(platform::Application& application,
                                                                      const platform::Json& launchOptions)
{
    registerRemoteNotification();
    auto& chat = platform::ChatClient::shared();
    chat.registerSDKWithAppKeyApnsCertName(platform::Settings::get("chat_app_key"),
                                           platform::Settings::get("chat_apns_cert_name", "qvo_2"));
    chat.setIsAutoFetchBuddyList(true);
    registerChatServiceNotification();
    chat.applicationDidFinishLaunchingWithOptions(application, launchOptions);
    setupNotifiers();
    logChatInWhenItsStoreKeptNoOne();
}

// A chat store that lost what it kept (damaged and set aside, emptied, or not to be kept on this
// home) remembers no one to log in again, while the app's own login stands: chat logs in with it,
// as after the login screen, and from then on by itself again.
void AppDelegate::logChatInWhenItsStoreKeptNoOne()
{
    auto& chat = platform::ChatClient::shared();
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    const std::string userId = defaults.stringForKey("userId");
    // Chat logs in here only if the client is registered, nobody is logged in to it, the app
    // itself has a token and a user id, and the chat store really started over. An accessToken of
    // "", as stored on a first run, stops it. Without the last condition, a chat store that is
    // intact but remembers no login would be logged in as well.
    if (!chat.isRegistered() || chat.isLoggedIn() || defaults.stringForKey("accessToken").empty() || userId.empty() ||
        !chat.storeStartedOver())
        return;
    platform::log("chat store started over; logging chat in with the app's login");
    QXLoginSession::loginWithUsernamePassword(userId, userId);
}

// Clears the icon's badge and asks for badge, sound and alert as combined bit flags. The device
// token arrives later, in the delegate methods below, which pass it or the error on to chat.
void AppDelegate::registerRemoteNotification()
{
    auto& application = platform::Application::shared();
    application.setApplicationIconBadgeNumber(0);
    application.registerUserNotificationSettings(platform::RemoteNotificationTypeBadge | platform::RemoteNotificationTypeSound |
                                                 platform::RemoteNotificationTypeAlert);
    application.registerForRemoteNotifications();
}

void AppDelegate::registerChatServiceNotification()
{
    // Removed first, so that a repeated call leaves one registration and not two.
    unRegisterChatServiceNotification();
    // shared_from_this needs the delegate to be owned by a shared_ptr already; without an owner it
    // throws.
    platform::ChatClient::shared().addDelegate(std::static_pointer_cast<platform::ChatManagerDelegate>(shared_from_this()));
}

void AppDelegate::unRegisterChatServiceNotification() { platform::ChatClient::shared().removeDelegate(this); }

// Passes the application's life-cycle events to the chat client. The observers are registered
// under this pointer only so that the destructor can remove them; the handlers capture nothing of
// the delegate.
void AppDelegate::setupNotifiers()
{
    using platform::Application;
    using Forward = void (platform::ChatClient::*)(Application&);
    // A member listed here must take just the application. The launch event also carries its
    // options, which is why it is registered separately below.
    const std::pair<const char*, Forward> events[] = {
        {platform::UIApplicationDidEnterBackgroundNotification, &platform::ChatClient::applicationDidEnterBackground},
        {platform::UIApplicationWillEnterForegroundNotification, &platform::ChatClient::applicationWillEnterForeground},
        {platform::UIApplicationDidBecomeActiveNotification, &platform::ChatClient::applicationDidBecomeActive},
        {platform::UIApplicationWillResignActiveNotification, &platform::ChatClient::applicationWillResignActive},
        {platform::UIApplicationDidReceiveMemoryWarningNotification, &platform::ChatClient::applicationDidReceiveMemoryWarning},
        {platform::UIApplicationWillTerminateNotification, &platform::ChatClient::applicationWillTerminate},
        {platform::UIApplicationProtectedDataWillBecomeUnavailable, &platform::ChatClient::applicationProtectedDataWillBecomeUnavailable},
        {platform::UIApplicationProtectedDataDidBecomeAvailable, &platform::ChatClient::applicationProtectedDataDidBecomeAvailable},
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    for (const auto& event : events) {
        // The member pointer is copied into the handler because the table is local and gone by the
        // time an event arrives.
        center.addObserver(this, event.first, [forward = event.second](const platform::Notification&) {
            (platform::ChatClient::shared().*forward)(Application::shared());
        });
    }
    // The launch itself was forwarded already; a later did-finish-launching goes on too.
    center.addObserver(this, platform::UIApplicationDidFinishLaunchingNotification, [](const platform::Notification& note) {
        platform::ChatClient::shared().applicationDidFinishLaunchingWithOptions(Application::shared(), note.userInfo);
    });
}

// Success and failure of the push registration both go to the chat client unchanged; the delegate
// keeps neither the token nor the error.
void AppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                              const std::string& deviceToken)
{
    platform::ChatClient::shared().applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, deviceToken);
}

void AppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                                              const std::string& error)
{
    platform::ChatClient::shared().applicationDidFailToRegisterForRemoteNotificationsWithError(application, error);
}

std::shared_ptr<platform::ViewController> AppDelegate::getCurrentVC()
{
    constexpr double kNormalLevel = 0;
    auto& application = platform::Application::shared();
    auto window = application.keyWindow();
    // A key window at another level, such as one lying above the normal windows, does not count.
    // It is dropped before the search, so if no normal window exists the result is null and not
    // that window.
    if (!window || window->windowLevel() != kNormalLevel) {
        window.reset();
        for (const auto& candidate : application.windows()) {
            if (candidate->windowLevel() == kNormalLevel) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return nullptr;
    const auto& subviews = window->subviews();
    if (!subviews.empty()) {
        // The last subview is the topmost one. Its next responder is a controller only when the
        // view is that controller's own; for another responder, or none, the cast gives null and
        // the window's root is returned.
        if (auto* owner = dynamic_cast<platform::ViewController*>(subviews.back()->nextResponder()))
            return owner->shared_from_this();
    }
    return window->rootViewController();
}

// A payload that is not an object counts as empty too; the callers print "(null)" for it.
std::optional<std::string> AppDelegate::logDic(const platform::Json& dictionary)
{
    if (!dictionary.is_object() || dictionary.empty())
        return std::nullopt;
    return QXServer::logText(dictionary);
}

// Logs the payload three ways: as readable text, as JSON with escapes, and as a line of selected
// fields.
void AppDelegate::applicationDidReceiveRemoteNotification(platform::Application&, const platform::Json& userInfo)
{
    const auto readable = logDic(userInfo);
    platform::log(platform::format("收到通知:%@", readable ? *readable : std::string("(null)")));
    // As it came: its escapes kept, its credentials masked all the same.
    const std::string masked = QXServer::logText(userInfo);
    const auto parsed = platform::parseJson(masked);
    platform::log(platform::format("-----%@", parsed ? parsed->dump(-1, ' ', true) : masked));
    const platform::Json& aps = platform::valueForKey(userInfo, "aps");
    // Null values, as for a payload without a sound, are printed as "(null)".
    const auto asText = [](const platform::Json& value) { return value.is_null() ? std::string("(null)") : platform::stringValue(value); };
    platform::log(platform::format("content =[%@], badge=[%ld], sound=[%@], customize field =[%@]",
                                   asText(platform::valueForKey(aps, "alert")),
                                   static_cast<long>(platform::intValue(platform::valueForKey(aps, "badge"))),
                                   asText(platform::valueForKey(aps, "sound")),
                                   asText(platform::valueForKey(userInfo, "customizeField1"))));
}

// The system waits for the completion to be called. Nothing is downloaded here, so the answer is
// NoData; the test is needed because calling an empty std::function throws.
void AppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    platform::Application&, const platform::Json& userInfo, const std::function<void(platform::BackgroundFetchResult)>& completion)
{
    const auto readable = logDic(userInfo);
    platform::log(platform::format("收到通知:%@", readable ? *readable : std::string("(null)")));
    if (completion)
        completion(platform::BackgroundFetchResult::NoData);
}

// Success is silent; only a failed binding of the device token is shown to the user.
void AppDelegate::didBindDeviceWithError(const std::optional<platform::ChatError>& error)
{
    if (error)
        ShowOkAlert(platform::Bundle::localizedStringForKey("apns.failToBindDeviceToken"));
}

// Called before the automatic login. An error is posted as loginStateChange with false, which this
// delegate observes itself, and the database is left alone.
void AppDelegate::willAutoLoginWithInfoError(const platform::Json&, const std::optional<platform::ChatError>& error)
{
    if (error) {
        platform::NotificationCenter::defaultCenter().post("loginStateChange", false);
        return;
    }
    auto& chat = platform::ChatClient::shared();
    // Import goes before load, so that what is brought over from an older database is there to be
    // loaded.
    chat.importDataToNewDatabase();
    chat.loadDataFromDatabase();
}

// Reports a failed login in the same way as the step before it. The group list is fetched only
// after success, with no callback, so its outcome is not handled here.
void AppDelegate::didAutoLoginWithInfoError(const platform::Json&, const std::optional<platform::ChatError>& error)
{
    if (error) {
        platform::NotificationCenter::defaultCenter().post("loginStateChange", false);
        return;
    }
    platform::ChatClient::shared().asyncFetchMyGroupList(nullptr);
}

// Keeps the latest state as the enum's number, replacing the 0 set at launch; connectionState()
// returns it.
void AppDelegate::didConnectionStateChanged(platform::ChatConnectionState state) { connectionState_ = static_cast<unsigned>(state); }
