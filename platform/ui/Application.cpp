#include "platform/ui/Application.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <malloc.h>

namespace platform {

Application& Application::shared()
{
    // Its windows' timers sit on the main run loop: that loop must outlive it at exit.
    RunLoop::main();
    static Application application;
    return application;
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    auto ordered = windows_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto& a, auto& b) { return a->windowLevel() < b->windowLevel(); });
    return ordered;
}

void Application::windowBecameKey(const std::shared_ptr<Window>& window)
{
    if (!window)
        return;
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
    keyWindow_ = window;
}

bool Application::canOpenURL(const std::string& url) const
{
    const auto colon = url.find(':');
    return colon != std::string::npos && colon > 0;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    openedURLs_.push_back(url);
    return true;
}

void Application::registerForRemoteNotificationTypes(unsigned types)
{
    notificationTypes_ = types;
    registeredForRemote_ = true;
}

void Application::scheduleLocalNotification(LocalNotification notification)
{
    localNotifications_.push_back(std::move(notification));
}

void Application::presentLocalNotificationNow(LocalNotification notification)
{
    localNotifications_.push_back(std::move(notification));
}

void Application::post(const char* name, const Json& userInfo)
{
    NotificationCenter::defaultCenter().post(name, std::any(this), userInfo);
}

bool Application::launch(std::shared_ptr<ApplicationDelegate> delegate, const Json& launchOptions)
{
    // Pickers hand over copies there; the folder is made again on its next use.
    FileManager::removeItem(Paths::temporary());
    delegate_ = std::move(delegate);
    state_ = ApplicationState::Inactive;
    auto keep = delegate_;
    bool launched = !keep || keep->applicationDidFinishLaunchingWithOptions(*this, launchOptions);
    post(UIApplicationDidFinishLaunchingNotification, launchOptions);
    becomeActive();
    return launched;
}

void Application::resignActive()
{
    if (state_ != ApplicationState::Active)
        return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_)
        d->applicationWillResignActive(*this);
    post(UIApplicationWillResignActiveNotification);
}

void Application::enterBackground()
{
    resignActive();
    if (state_ == ApplicationState::Background)
        return;
    state_ = ApplicationState::Background;
    if (auto d = delegate_)
        d->applicationDidEnterBackground(*this);
    post(UIApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground()
{
    if (state_ != ApplicationState::Background)
        return;
    state_ = ApplicationState::Inactive;
    if (auto d = delegate_)
        d->applicationWillEnterForeground(*this);
    post(UIApplicationWillEnterForegroundNotification);
}

void Application::becomeActive()
{
    enterForeground();
    if (state_ == ApplicationState::Active)
        return;
    state_ = ApplicationState::Active;
    if (auto d = delegate_)
        d->applicationDidBecomeActive(*this);
    post(UIApplicationDidBecomeActiveNotification);
}

void Application::terminate()
{
    if (auto d = delegate_)
        d->applicationWillTerminate(*this);
    post(UIApplicationWillTerminateNotification);
    // The platform saves user defaults as the process ends.
    UserDefaults::standardUserDefaults().synchronize();
}

void Application::tearDown()
{
    // A request's delegate may be a screen, or hold one.
    URLConnection::shutdown();
    // Taken out first: what goes may still ask the application for its windows.
    auto windows = std::move(windows_);
    windows_.clear();
    keyWindow_.reset();
    auto delegate = std::move(delegate_);
    delegate_.reset();
    windows.clear();
    delegate.reset();
    // By index: what a release lets go of may register a keeper of its own.
    for (size_t i = 0; i < releasesAtTearDown_.size(); ++i) {
        auto release = releasesAtTearDown_[i];
        release();
    }
    RunLoop::main().discardPending();
}

void Application::releaseAtTearDown(std::function<void()> release) { releasesAtTearDown_.push_back(std::move(release)); }

void Application::receiveMemoryWarning()
{
    if (auto d = delegate_)
        d->applicationDidReceiveMemoryWarning(*this);
    post(UIApplicationDidReceiveMemoryWarningNotification);
}

void Application::receiveDeviceToken(const std::string& deviceToken)
{
    if (auto d = delegate_)
        d->applicationDidRegisterForRemoteNotificationsWithDeviceToken(*this, deviceToken);
}

void Application::failRemoteRegistration(const std::string& error)
{
    if (auto d = delegate_)
        d->applicationDidFailToRegisterForRemoteNotificationsWithError(*this, error);
}

void Application::receiveRemoteNotification(const Json& userInfo)
{
    if (auto d = delegate_)
        d->applicationDidReceiveRemoteNotificationFetchCompletionHandler(*this, userInfo, {});
}

void Application::receiveLocalNotification(const LocalNotification& notification)
{
    if (auto d = delegate_)
        d->applicationDidReceiveLocalNotification(*this, notification);
}

bool Application::receiveURLFromApplication(const std::string& url, const std::string& sourceApplication)
{
    auto d = delegate_;
    return d && d->applicationOpenURLSourceApplicationAnnotation(*this, url, sourceApplication, nullptr);
}

void Application::resetForTesting()
{
    delegate_.reset();
    windows_.clear();
    keyWindow_.reset();
    state_ = ApplicationState::Inactive;
    badgeNumber_ = 0;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    statusBarOrientation_ = InterfaceOrientation::Portrait;
    openedURLs_.clear();
    registeredForRemote_ = false;
    notificationTypes_ = RemoteNotificationTypeNone;
    localNotifications_.clear();
}

int applicationMain(std::shared_ptr<ApplicationDelegate> delegate, const Json& launchOptions)
{
    // Screens decode and draw bitmaps of megabytes over and over. Handed back to the system once
    // freed, such a block costs a page fault per 4 KB the next time, more than the drawing itself:
    // blocks up to 32 MB come from the heap instead, and freed memory stays for reuse.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
    return Application::shared().launch(std::move(delegate), launchOptions) ? 0 : 1;
}

} // namespace platform
