#include "platform/services/BackendStore.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

BackendStore& BackendStore::shared()
{
    static BackendStore backend;
    return backend;
}

void BackendStore::enableLocalDatastore()
{
    if (store_) {
        log("backend: the local datastore must be enabled before the application id is set");
        return;
    }
    localDatastore_ = true;
}

bool BackendStore::setApplicationIdClientKey(const std::string& applicationId, const std::string& clientKey)
{
    if (applicationId.empty() || clientKey.empty()) {
        log("backend: no application id or client key is set, the backend is unavailable");
        return false;
    }
    if (store_)
        return true;
    const std::string folder = FileManager::stringByAppendingPathComponent(Paths::library(), "backend");
    const std::string path = FileManager::stringByAppendingPathComponent(folder, "backend.sqlite");
    PersistentStoreError error;
    std::shared_ptr<PersistentStore> store;
    if (FileManager::createDirectory(folder))
        store = PersistentStore::openSQLite(path, error);
    if (!store) {
        // The damaged file stays for someone to look at; this run keeps its events in memory.
        log("backend store unusable, keeping backend data in memory: " + path + " (" +
            error.localizedDescription() + ")");
        store = PersistentStore::openInMemory();
    }
    if (!store || !store->execute("CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, name TEXT NOT NULL, "
                                  "time REAL NOT NULL, payload TEXT NOT NULL)") ||
        !store->execute("CREATE TABLE IF NOT EXISTS pins (pin TEXT NOT NULL, class_name TEXT NOT NULL, "
                        "object_id TEXT NOT NULL, object TEXT NOT NULL, PRIMARY KEY (pin, class_name, object_id))"))
        return false;
    store_ = std::move(store);
    return true;
}

bool BackendStore::trackAppOpenedWithLaunchOptions(const Json& launchOptions)
{
    if (!store_)
        return false;
    return store_->execute("INSERT INTO events (name, time, payload) VALUES ('app_opened', ?, ?)",
                           Json::array({RunLoop::main().now(),
                                        toJsonString(launchOptions.is_object() ? launchOptions : Json::object())}));
}

int BackendStore::appOpenedCount()
{
    if (!store_)
        return 0;
    const auto rows = store_->query("SELECT count(*) AS count FROM events WHERE name = 'app_opened'");
    return rows && !rows->empty() ? intValue(valueForKey(rows->front(), "count")) : 0;
}

void BackendStore::resetForTesting()
{
    localDatastore_ = false;
    store_.reset();
}

} // namespace platform
