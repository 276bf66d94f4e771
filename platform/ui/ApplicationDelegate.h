#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/LocalNotification.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Application;
class Window;

enum class BackgroundFetchResult { NewData, NoData, Failed };

// What the application tells the app. Every method is optional: the bodies here do nothing,
// except that the fetch variant of a remote notification falls back to the plain one and
// reports "no data".
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    virtual std::shared_ptr<Window> window() const { return nullptr; }

    virtual bool applicationDidFinishLaunchingWithOptions(Application& application, const Json& launchOptions)
    {
        return true;
    }
    virtual void applicationWillResignActive(Application& application) {}
    virtual void applicationDidEnterBackground(Application& application) {}
    virtual void applicationWillEnterForeground(Application& application) {}
    virtual void applicationDidBecomeActive(Application& application) {}
    virtual void applicationWillTerminate(Application& application) {}
    virtual void applicationDidReceiveMemoryWarning(Application& application) {}
    virtual void applicationProtectedDataWillBecomeUnavailable(Application& application) {}
    virtual void applicationProtectedDataDidBecomeAvailable(Application& application) {}

    // Push registration; the token is the raw bytes the push service gave.
    virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                            const std::string& deviceToken)
    {
    }
    virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                            const std::string& error)
    {
    }
    virtual void applicationDidReceiveRemoteNotification(Application& application, const Json& userInfo) {}
    virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        Application& application, const Json& userInfo, const std::function<void(BackgroundFetchResult)>& completion)
    {
        applicationDidReceiveRemoteNotification(application, userInfo);
        if (completion)
            completion(BackgroundFetchResult::NoData);
    }
    virtual void applicationDidReceiveLocalNotification(Application& application, const LocalNotification& notification)
    {
    }

    // A URL handed to the app by another app (a social platform returning from its login).
    virtual bool applicationOpenURLSourceApplicationAnnotation(Application& application, const std::string& url,
                                                               const std::string& sourceApplication,
                                                               const Json& annotation)
    {
        return false;
    }
};

} // namespace platform
