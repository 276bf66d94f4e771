#pragma once

#include "payment/QXStoreObserver.h"
#include "platform/foundation/ManagedObjectContext.h"
#include "platform/foundation/ManagedObjectModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PersistentStoreCoordinator.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <memory>

// The application's delegate: runs the launch sequence, owns the window and a small object store
// saved at termination, follows the chat login state, and remembers the screen that appeared
// last, through which objects that are not screens push new ones.
class AppDelegate : public platform::ApplicationDelegate,
                    public platform::ChatManagerDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static std::shared_ptr<AppDelegate> sharedAppDelegate();
    ~AppDelegate() override;

    std::shared_ptr<platform::Window> window() const override { return window_; }
    void setWindow(std::shared_ptr<platform::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<platform::ViewController>& dqViewController() const { return dqViewController_; }
    void setDqViewController(std::shared_ptr<platform::ViewController> controller) { dqViewController_ = std::move(controller); }
    unsigned connectionState() const { return connectionState_; }
    // The one observer of the store's payment queue, started at launch.
    const std::shared_ptr<QXStoreObserver>& storeObserver() const { return storeObserver_; }

    bool applicationDidFinishLaunchingWithOptions(platform::Application& application, const platform::Json& launchOptions) override;
    void applicationWillTerminate(platform::Application& application) override;
    // Starts or clears the chat profile store; also sent once at launch without a notification.
    void loginStateChange(const platform::Notification* notification);

    // The object store, created on first use.
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<platform::ManagedObjectModel> managedObjectModel();
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator();
    std::string applicationDocumentsDirectory() const;
    void saveContext();

    // Chat service start-up.
    void chatServiceApplicationDidFinishLaunchingWithOptions(platform::Application& application, const platform::Json& launchOptions);
    void registerRemoteNotification();
    void registerChatServiceNotification();
    void unRegisterChatServiceNotification();
    void setupNotifiers();
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::Application& application,
                                                                     const std::string& deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotificationsWithError(platform::Application& application,
                                                                     const std::string& error) override;
    // Push payloads are only written to the log, credentials masked.
    void applicationDidReceiveRemoteNotification(platform::Application& application, const platform::Json& userInfo) override;
    void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
        platform::Application& application, const platform::Json& userInfo,
        const std::function<void(platform::BackgroundFetchResult)>& completion) override;
    // The controller in front of the normal-level window (the key window, else the first normal
    // one): the owner of the window's last subview, else the window's root. Nothing calls it.
    static std::shared_ptr<platform::ViewController> getCurrentVC();
    // The payload as readable text (its escapes turned into characters); none for an empty one.
    static std::optional<std::string> logDic(const platform::Json& dictionary);
    void didBindDeviceWithError(const std::optional<platform::ChatError>& error) override;
    void willAutoLoginWithInfoError(const platform::Json& loginInfo, const std::optional<platform::ChatError>& error) override;
    void didAutoLoginWithInfoError(const platform::Json& loginInfo, const std::optional<platform::ChatError>& error) override;
    void didConnectionStateChanged(platform::ChatConnectionState state) override;

    // Backend store start-up and the chat profile store.
    void backendStoreApplicationDidFinishLaunchingWithOptions(platform::Application& application, const platform::Json& launchOptions);
    void initProfileStore();
    void clearProfileStore();

private:
    void registerShareKit();
    void logChatInWhenItsStoreKeptNoOne();

    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::ViewController> dqViewController_;
    unsigned connectionState_ = 0;
    std::shared_ptr<QXStoreObserver> storeObserver_;
    std::shared_ptr<platform::ManagedObjectContext> managedObjectContext_;
    std::shared_ptr<platform::ManagedObjectModel> managedObjectModel_;
    std::shared_ptr<platform::PersistentStoreCoordinator> persistentStoreCoordinator_;
    bool storeFailed_ = false;
};
