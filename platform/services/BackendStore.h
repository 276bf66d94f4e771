#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/BackendACL.h"
#include "platform/services/BackendError.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class BackendObject;
class DispatchQueue;
class PersistentStore;

// The backend-as-a-service client. Its local data (the events waiting to be sent and the records
// pinned for offline use) lives in SQLite under <home>/Library/backend/, so it survives a
// restart. Its records live on the service at the setting "backend_server_url" (the sample server
// plays it); without that setting every remote call fails as unavailable. Its current user is the
// chat login's user, who alone may write the records it owns. A record's files are pictures the
// backend holds, named by its id for them: their URLs are made here from the backend's address and
// that id, and an address a record arrives with is dropped. Completions arrive on the main
// loop. Main thread only.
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

    // The rule new records get: the given one, with read and write for the current user added.
    void setDefaultACLWithAccessForCurrentUser(BackendACL acl, bool currentUserAccess);
    BackendACL defaultACL() const;
    // The chat login's user name; empty while nobody is logged in to chat.
    std::string currentUser() const;

    using ObjectsCompletion = std::function<void(const std::vector<std::shared_ptr<BackendObject>>& objects,
                                                 const std::optional<BackendError>& error)>;
    using SaveCompletion = std::function<void(bool succeeded, const std::optional<BackendError>& error)>;
    // The records of the class whose key holds one of the values.
    void findObjectsInBackground(const std::string& className, const std::string& key, const std::vector<std::string>& values,
                                 ObjectsCompletion completion);
    // Uploads the record's new files, then the record; the record takes its id and file URLs.
    void saveInBackground(const std::shared_ptr<BackendObject>& object, SaveCompletion completion);
    // The local datastore: records kept under a pin name, and those read back.
    bool pinAll(const std::vector<std::shared_ptr<BackendObject>>& objects, const std::string& pinName);
    void findObjectsInLocalDatastoreInBackground(const std::string& className, const std::string& pinName,
                                                 ObjectsCompletion completion);

    // Tests: the app-open events in the local store, this run's and earlier runs'.
    int appOpenedCount();
    // Tests: forgets everything in memory (a restart); the files stay.
    void resetForTesting();

private:
    BackendStore();
    ~BackendStore();
    void post(std::function<void()> task);
    DispatchQueue& queue();

    unsigned generation_ = 0;
    bool localDatastore_ = false;
    std::shared_ptr<PersistentStore> store_;
    std::string applicationId_;
    std::string clientKey_;
    BackendACL defaultACL_;
    bool defaultACLForCurrentUser_ = false;
    std::unique_ptr<DispatchQueue> queue_;
};

} // namespace platform
