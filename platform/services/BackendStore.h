#pragma once

#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace platform {

class PersistentStore;

// The backend-as-a-service client, simulated in process. Its local data (the events waiting to
// be sent, and later the records pinned for offline use) lives in SQLite under
// <home>/Library/backend/, so it survives a restart. Main thread only.
class BackendStore {
public:
    static BackendStore& shared();

    // Must come before setApplicationIdClientKey, as with the real client.
    void enableLocalDatastore();
    bool isLocalDatastoreEnabled() const { return localDatastore_; }

    // Both are settings ("backend_app_id", "backend_client_key"). Either empty leaves the
    // backend unavailable: false, and nothing is recorded afterwards.
    bool setApplicationIdClientKey(const std::string& applicationId, const std::string& clientKey);
    bool isInitialized() const { return store_ != nullptr; }

    // Queues an app-open event in the local store; false while the backend is unavailable.
    bool trackAppOpenedWithLaunchOptions(const Json& launchOptions);

    // Tests: the app-open events in the local store, this run's and earlier runs'.
    int appOpenedCount();
    // Tests: forgets everything in memory (a restart); the files stay.
    void resetForTesting();

private:
    BackendStore() = default;

    bool localDatastore_ = false;
    std::shared_ptr<PersistentStore> store_;
};

} // namespace platform
