/*
 * Brings the app up and keeps a small object store that is written out when the app ends. Launch
 * runs in a fixed order: the disk-trouble handler comes first, then the player, the defaults and
 * the login observer, then chat and the backend, and only after those the first call of
 * loginStateChange, purchases and the window. The object store is built on demand along a chain in
 * which the context asks for the coordinator and the coordinator asks for the model, each kept in
 * a member once made. A coordinator that fails sets storeFailed_, and from then on the chain
 * answers null, so callers must test what they get.
 */
#include "app/AppDelegate.h"

#include "app/QXTabBar.h"
#include "app/QXTabBarController.h"
#include "common/QXStorageFull.h"
#include "media/SBCaptureToolKit.h"
#include "media/TCCloudPlayerControlView.h"
#include "media/TCPlayerBottomView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StorageTrouble.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/PlayerCore.h"
#include "platform/services/PlayerReportEngine.h"
#include "platform/services/ShareKit.h"
#include "platform/services/SharePlatformType.h"
#include "platform/services/VideoCloudService.h"
#include "platform/services/WeChatKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

// The cast gives null when the application has no delegate or one of another type, so the result
// needs a test before use.
std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate()
{
    return std::dynamic_pointer_cast<AppDelegate>(platform::Application::shared().delegate());
}

// Takes out what was registered under this pointer: the login observer added at launch and the
// life-cycle forwards of setupNotifiers.
AppDelegate::~AppDelegate() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

namespace {

// The disk refusing the app's writes, told once a run as the recorder tells of a full disk.
void tellStorageTrouble(platform::StorageTrouble::Kind kind)
{
    // Full uses the shared disk-full text; another kind of trouble gets the wording that storage
    // cannot be written and data will not be kept.
    const char* message = kind == platform::StorageTrouble::Kind::Full ? kStorageFullText : "存储空间无法写入，数据将无法保存！";
    platform::AlertView::initWithTitleMessageDelegateCancelButtonTitleOtherButtonTitles("提示", message, {}, "知道了", {})
        ->show();
}

} // namespace

bool AppDelegate::applicationDidFinishLaunchingWithOptions(platform::Application& application, const platform::Json& launchOptions)
{
    // Set ahead of the steps below that write, such as storing the defaults, so that a refusal
    // during launch itself already has a handler.
    platform::StorageTrouble::setOnFirstTrouble(tellStorageTrouble);
    // A recording that was cut off (the app killed while filming) left an empty movie behind.
    SBCaptureToolKit::removeLeftOverRecordings();
    platform::PlayerCore::shared().setBottomBarClass("TCPlayerBottomView", [] { return TCPlayerBottomView::init(); });
    // Both player views are handed over as a class name with a factory, not as a finished view.
    platform::PlayerCore::shared().setControlViewClass(
        "TCCloudPlayerControlView", [] { return TCCloudPlayerControlView::initWithFrame<TCCloudPlayerControlView>(); });
    platform::PlayerReportEngine::shared().setEnvironment(0);
    // A sample identifier only earns a log line; the launch goes on.
    if (platform::VideoCloudService::isSampleBundleIdentifier(platform::Bundle::bundleIdentifier()))
        platform::log("请先设置您的BunldeID");
    platform::VideoCloudService::sharedService().start();
    application.setStatusBarOrientation(platform::InterfaceOrientation::Portrait, false);

    // A stored empty token is a logged-out user: only a first run has none at all.
    auto& defaults = platform::UserDefaults::standardUserDefaults();
    if (!defaults.objectForKey("accessToken")) {
        // These defaults all hang on the one test for accessToken. A new default added here would
        // not reach an install that already holds that key, even with an empty token, and would
        // need a test of its own.
        defaults.setString("accessToken", "");
        defaults.setString("typeNum", "0");
        defaults.setBool("MSG_g", true);
        defaults.setString("Time_long", "20");
        defaults.synchronize();
    }

    const std::string weChatAppId = platform::Settings::get("wechat_app_id");
    // Without a configured id only this registration is skipped; the rest of the launch does not
    // depend on it.
    if (!weChatAppId.empty())
        platform::WeChatKit::registerApp(weChatAppId, "qvo");
    // Reset before chat starts, because didConnectionStateChanged writes the same field once the
    // chat client has its delegate; a reset further down could wipe out a state already reported.
    connectionState_ = 0;

    // The observer holds the delegate weakly, so the notification center does not keep it alive.
    // This needs the delegate to be owned by a shared_ptr: otherwise the weak pointer is empty and
    // the handler does nothing.
    std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [weakSelf](const platform::Notification& note) {
        if (auto self = weakSelf.lock())
            self->loginStateChange(&note);
    });
    // Comes after the observer above, since a failed automatic chat login posts loginStateChange
    // and would go unheard if it happened earlier.
    chatServiceApplicationDidFinishLaunchingWithOptions(application, launchOptions);
    backendStoreApplicationDidFinishLaunchingWithOptions(application, launchOptions);
    // No notification exists yet, so the auto-login flag alone decides. The call has to follow
    // both start-ups: it asks the chat client, and it switches the profile store once the backend
    // has its keys.
    loginStateChange(nullptr);
    registerShareKit();
    // Before any screen can buy: purchases an earlier run left unfinished are seen through now.
    storeObserver_ = QXStoreObserver::create();
    storeObserver_->start();

    // A window already given through setWindow is kept; otherwise one the size of the main screen
    // is made.
    if (!window_)
        window_ = std::make_shared<platform::Window>(platform::Screen::main().bounds());
    auto root = QXTabBarController::init();
    root->setTabBarTransparent(true);
    root->tabBar()->setHighly(60);
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    return true;
}

// Registers the share platforms and leaves their keys to a callback, which reads them from the
// settings when it runs. Only share_app_key is read right here.
void AppDelegate::registerShareKit()
{
    using namespace platform;
    // This list and the switch below belong together: a platform added here without a case falls
    // to the default branch and its configuration stays as it was passed in.
    const std::vector<int> platforms{SharePlatformTypeSinaWeibo, SharePlatformTypeWechat, SharePlatformTypeQQ,
                                     SharePlatformTypeTwitter, SharePlatformTypeFacebook};
    ShareKit::shared().registerApp(
        Settings::get("share_app_key"), platforms,
        [](int) {
            // The native client kits of Weibo, WeChat and QQ are part of the share kit here.
        },
        [](int platformType, ShareKit::Configuration& configuration) {
            switch (platformType) {
            case SharePlatformTypeSinaWeibo:
                configuration = {{"appKey", Settings::get("weibo_app_key")},
                                 {"appSecret", Settings::get("weibo_app_secret")},
                                 {"redirectUri", Settings::get("oauth_redirect_uri")},
                                 {"authType", "both"}};
                break;
            case SharePlatformTypeFacebook:
                configuration = {{"apiKey", Settings::get("facebook_api_key")},
                                 {"appSecret", Settings::get("facebook_app_secret")},
                                 {"authType", "both"}};
                break;
            case SharePlatformTypeTwitter:
                configuration = {{"consumerKey", Settings::get("twitter_consumer_key")},
                                 {"consumerSecret", Settings::get("twitter_consumer_secret")},
                                 {"redirectUri", Settings::get("oauth_redirect_uri")}};
                break;
            case SharePlatformTypeWechat:
                // The same wechat_app_id that the launch gives to WeChatKit, so one setting serves
                // both.
                configuration = {{"appId", Settings::get("wechat_app_id")}, {"appSecret", Settings::get("wechat_app_secret")}};
                break;
            case SharePlatformTypeQQ:
                configuration = {{"appId", Settings::get("qq_app_id")}, {"appKey", Settings::get("qq_app_key")}, {"authType", "both"}};
                break;
            default: break;
            }
        });
}

// Either source is enough to start the profile store. With auto-login off, a notification carrying
// true starts it, while false or a null pointer clears it; with auto-login on, it is started
// whatever the notification says.
void AppDelegate::loginStateChange(const platform::Notification* notification)
{
    const bool autoLogin = platform::ChatClient::shared().isAutoLoginEnabled();
    const bool loginSuccess = notification && platform::boolObject(*notification);
    if (autoLogin || loginSuccess) {
        platform::log("----登陆成功！！！");
        initProfileStore();
    } else {
        platform::log("-----登陆失败");
        clearProfileStore();
    }
}

void AppDelegate::applicationWillTerminate(platform::Application&) { saveContext(); }

std::string AppDelegate::applicationDocumentsDirectory() const { return platform::Paths::documents(); }

std::shared_ptr<platform::ManagedObjectModel> AppDelegate::managedObjectModel()
{
    // A null model is not remembered, so a direct call tries again; through the coordinator,
    // storeFailed_ ends the attempts.
    if (!managedObjectModel_)
        managedObjectModel_ = platform::ManagedObjectModel::modelNamed("QXSzWmr");
    return managedObjectModel_;
}

std::shared_ptr<platform::PersistentStoreCoordinator> AppDelegate::persistentStoreCoordinator()
{
    // After one failure this returns null at once, so the file is not tried again and the error is
    // logged once in a run.
    if (persistentStoreCoordinator_ || storeFailed_)
        return persistentStoreCoordinator_;
    auto coordinator = platform::PersistentStoreCoordinator::initWithManagedObjectModel(managedObjectModel());
    const std::string storePath = platform::FileManager::stringByAppendingPathComponent(applicationDocumentsDirectory(), "QXSzWmr.sqlite");
    platform::PersistentStoreError underlying;
    if (!coordinator) {
        // A bundle without the model: nothing can be kept, and nothing is.
        underlying.code = platform::PersistentStoreError::NoPersistentStore;
        underlying.userInfo = platform::Json{{"reason", "no object model QXSzWmr in the bundle"}};
    }
    // A damaged file is set aside for someone to examine and the store made anew: what it held
    // could not be read anyway, and a new one keeps what the app saves from now on.
    const bool added =
        coordinator && coordinator->addPersistentStoreWithType(platform::SQLiteStoreType, storePath, underlying,
                                                               platform::PersistentStore::WhenDamaged::SetAside) != nullptr;
    // The short circuit above keeps a null coordinator from being called and leaves the reason
    // filled in for the missing model, so both kinds of failure end here. The detailed error goes
    // to the log only; the caller just sees null.
    if (!added) {
        platform::PersistentStoreError error;
        error.domain = "YOUR_ERROR_DOMAIN";
        error.code = 9999;
        error.userInfo[platform::PersistentStoreError::LocalizedDescriptionKey] = "Failed to initialize the application's saved data";
        error.userInfo[platform::PersistentStoreError::LocalizedFailureReasonKey] =
            "There was an error creating or loading the application's saved data.";
        // The cause is nested inside the general error, so the log line shows both.
        error.userInfo[platform::PersistentStoreError::UnderlyingErrorKey] = underlying.toJson();
        platform::log("Unresolved error " + error.description() + ", " + platform::toJsonString(error.userInfo));
        storeFailed_ = true;
        return nullptr;
    }
    // Kept only now that the store has been added, so no caller is handed a coordinator without a
    // file behind it.
    persistentStoreCoordinator_ = coordinator;
    return persistentStoreCoordinator_;
}

// Null when the store could not be opened. Nothing is cached in that case, but asking again is
// cheap because the coordinator returns early.
std::shared_ptr<platform::ManagedObjectContext> AppDelegate::managedObjectContext()
{
    if (managedObjectContext_)
        return managedObjectContext_;
    auto coordinator = persistentStoreCoordinator();
    if (!coordinator)
        return nullptr;
    managedObjectContext_ = platform::ManagedObjectContext::create();
    managedObjectContext_->setPersistentStoreCoordinator(coordinator);
    return managedObjectContext_;
}

void AppDelegate::saveContext()
{
    // If the store was not used in this run, this call opens it; the fresh context has no changes
    // and the method returns without saving.
    auto context = managedObjectContext();
    if (!context || !context->hasChanges())
        return;
    platform::PersistentStoreError error;
    // A failed save is logged and not reported to the caller.
    if (!context->save(error))
        platform::log("Unresolved error " + error.description() + ", " + platform::toJsonString(error.userInfo));
}
