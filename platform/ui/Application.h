#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/LocalNotification.h"
#include "platform/ui/StatusBarStyle.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Window;

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The types a push registration asks for, as the platform's mask (all three: 7).
enum RemoteNotificationType : unsigned {
    RemoteNotificationTypeNone = 0,
    RemoteNotificationTypeBadge = 1,
    RemoteNotificationTypeSound = 2,
    RemoteNotificationTypeAlert = 4,
};

// Life-cycle notifications, posted through NotificationCenter::defaultCenter() with the
// application as object.
inline constexpr const char* UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIApplicationProtectedDataWillBecomeUnavailable =
    "UIApplicationProtectedDataWillBecomeUnavailable";
inline constexpr const char* UIApplicationProtectedDataDidBecomeAvailable = "UIApplicationProtectedDataDidBecomeAvailable";

// The one application object: its delegate, windows and state, and the system services the
// app asks for (badge, status bar, URLs, push and local notifications), recorded for tests.
// The state moves (enterBackground, becomeActive...) are what the system would do; qxapp and
// tests call them.
class Application {
public:
    static Application& shared();

    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // The windows made key so far, by level (then in the order they were shown), front last.
    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const { return keyWindow_.lock(); }

    ApplicationState applicationState() const { return state_; }
    int applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int number) { badgeNumber_ = number; }

    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation orientation, bool animated = false)
    {
        statusBarOrientation_ = orientation;
    }

    // URLs handed to the system (a browser, a dialler); recorded, and accepted when they have a scheme.
    bool canOpenURL(const std::string& url) const;
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }

    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    void registerUserNotificationSettings(unsigned types) { notificationTypes_ = types; }
    void registerForRemoteNotificationTypes(unsigned types);
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    unsigned registeredNotificationTypes() const { return notificationTypes_; }

    void scheduleLocalNotification(LocalNotification notification);
    void presentLocalNotificationNow(LocalNotification notification);
    void cancelAllLocalNotifications() { localNotifications_.clear(); }
    const std::vector<LocalNotification>& scheduledLocalNotifications() const { return localNotifications_; }

    // Launch: the temporary folder emptied (the system keeps nothing there from an earlier run),
    // the delegate's did-finish-launching, its notification, then the move to Active.
    bool launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& launchOptions);
    // State moves; each passes through the states in between and does nothing when already there.
    void resignActive();
    void enterBackground();
    void enterForeground();
    void becomeActive();
    void terminate();
    // The app's end, after terminate and the last turn of the main loop: the requests still out,
    // the windows, the delegate and the screens they hold go now, then what the app kept beside
    // them (releaseAtTearDown), then what the main loop held for later. A screen reaches
    // process-wide services as it goes (a chat stops its voice); left to the process's statics,
    // which go in the reverse of their first use, it could find one already gone.
    void tearDown();
    // What the app keeps beyond its windows in a static of its own (a page kept past its pop, an
    // overlay) is let go by the release, which tearDown calls. Registered once per keeper.
    void releaseAtTearDown(std::function<void()> release);
    // The app's one kept T (a page kept past its pop, an overlay): a slot of its own, emptied at
    // tearDown after the windows, while what it reaches as it goes is still there.
    template <typename T>
    static std::shared_ptr<T>& keptUntilTearDown();
    void receiveMemoryWarning();

    // The push service and other apps, as the test harness plays them.
    void receiveDeviceToken(const std::string& deviceToken);
    void failRemoteRegistration(const std::string& error);
    void receiveRemoteNotification(const Json& userInfo);
    void receiveLocalNotification(const LocalNotification& notification);
    bool receiveURLFromApplication(const std::string& url, const std::string& sourceApplication);

    // Drops the delegate, the windows and everything recorded; the state goes back to Inactive.
    void resetForTesting();

    // Called by a window when it becomes key.
    void windowBecameKey(const std::shared_ptr<Window>& window);

private:
    Application() = default;
    void post(const char* name, const Json& userInfo = nullptr);

    std::shared_ptr<ApplicationDelegate> delegate_;
    std::vector<std::shared_ptr<Window>> windows_;
    std::weak_ptr<Window> keyWindow_;
    ApplicationState state_ = ApplicationState::Inactive;
    int badgeNumber_ = 0;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;
    std::vector<std::string> openedURLs_;
    bool registeredForRemote_ = false;
    unsigned notificationTypes_ = RemoteNotificationTypeNone;
    std::vector<LocalNotification> localNotifications_;
    std::vector<std::function<void()>> releasesAtTearDown_;
};

template <typename T>
std::shared_ptr<T>& Application::keptUntilTearDown()
{
    static std::shared_ptr<T> slot;
    [[maybe_unused]] static const bool released = [] {
        shared().releaseAtTearDown([] { slot.reset(); });
        return true;
    }();
    return slot;
}

// The app's main: installs the delegate and launches (see Application::launch). The caller then
// runs the main loop.
int applicationMain(std::shared_ptr<ApplicationDelegate> delegate, const Json& launchOptions = nullptr);

} // namespace platform
