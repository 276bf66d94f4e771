// The application delegate's backend store start-up and the chat profile store it switches.
#include "app/AppDelegate.h"

#include "chat/UserProfileManager.h"
#include "platform/foundation/Settings.h"
#include "platform/services/BackendStore.h"

void AppDelegate::backendStoreApplicationDidFinishLaunchingWithOptions(platform::Application&, const platform::Json& launchOptions)
{
    auto& backend = platform::BackendStore::shared();
    backend.enableLocalDatastore();
    backend.setApplicationIdClientKey(platform::Settings::get("backend_app_id"), platform::Settings::get("backend_client_key"));
    backend.trackAppOpenedWithLaunchOptions(launchOptions);
    // Everybody reads a profile; its owner, the chat user, also writes it.
    platform::BackendACL acl;
    acl.setPublicReadAccess(true);
    backend.setDefaultACLWithAccessForCurrentUser(acl, true);
}

void AppDelegate::initProfileStore() { UserProfileManager::sharedInstance().initProfileStore(); }

void AppDelegate::clearProfileStore() { UserProfileManager::sharedInstance().clearProfileStore(); }
