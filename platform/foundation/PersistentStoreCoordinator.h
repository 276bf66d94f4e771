#pragma once

#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/PersistentStoreError.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ManagedObjectModel;

// The one store type there is: a SQLite file.
inline constexpr const char* SQLiteStoreType = "SQLite";

// Joins a model to the stores that hold its objects.
class PersistentStoreCoordinator {
public:
    static std::shared_ptr<PersistentStoreCoordinator> initWithManagedObjectModel(
        std::shared_ptr<ManagedObjectModel> model);

    // Opens (creating when missing) the store file at the path and adds it. Nothing, and the
    // error, when the type is not SQLite or the file cannot be used (damaged, no folder, no
    // permission); nothing on disk is removed or replaced then, unless a damaged file is to be set
    // aside and the store made anew (PersistentStore::openSQLite).
    std::shared_ptr<PersistentStore>
    addPersistentStoreWithType(std::string_view type, const std::string& path, PersistentStoreError& error,
                               PersistentStore::WhenDamaged whenDamaged = PersistentStore::WhenDamaged::Refuse);

    const std::vector<std::shared_ptr<PersistentStore>>& persistentStores() const { return stores_; }
    const std::shared_ptr<ManagedObjectModel>& managedObjectModel() const { return model_; }

private:
    explicit PersistentStoreCoordinator(std::shared_ptr<ManagedObjectModel> model);

    std::shared_ptr<ManagedObjectModel> model_;
    std::vector<std::shared_ptr<PersistentStore>> stores_;
};

} // namespace platform
