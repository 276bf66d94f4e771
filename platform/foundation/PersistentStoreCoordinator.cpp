/*
 * Hands out coordinators that pair one object model with the SQLite stores opened for it. A store
 * request passes a type check, then PersistentStore::openSQLite, and only an opened store joins
 * the list that persistentStores() exposes; either failure returns null and leaves that list
 * unchanged.
 */
#include "platform/foundation/PersistentStoreCoordinator.h"

#include "platform/foundation/ManagedObjectModel.h"
#include "platform/foundation/PersistentStore.h"

namespace platform {

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<ManagedObjectModel> model)
    : model_(std::move(model))
{
}

std::shared_ptr<PersistentStoreCoordinator> PersistentStoreCoordinator::initWithManagedObjectModel(
    std::shared_ptr<ManagedObjectModel> model)
{
    if (!model)
        return nullptr;
    // The constructor is private, which std::make_shared could not reach, hence the plain new.
    return std::shared_ptr<PersistentStoreCoordinator>(new PersistentStoreCoordinator(std::move(model)));
}

std::shared_ptr<PersistentStore> PersistentStoreCoordinator::addPersistentStoreWithType(std::string_view type,
                                                                                        const std::string& path,
                                                                                        PersistentStoreError& error,
                                                                                        PersistentStore::WhenDamaged whenDamaged)
{
    // Compared by content and case: "sqlite" is refused, before the path is used at all.
    if (type != SQLiteStoreType) {
        // Starts from a fresh error, so no details from the caller's earlier use of it remain.
        error = PersistentStoreError{};
        error.code = PersistentStoreError::InvalidStoreType;
        error.userInfo = Json{{"type", std::string(type)}};
        return nullptr;
    }
    // Objects of every entity share one table: the model says which entities exist, the
    // attributes travel as JSON.
    auto store = PersistentStore::openSQLite(
        path, error,
        "CREATE TABLE IF NOT EXISTS objects (id INTEGER PRIMARY KEY, entity TEXT NOT NULL, attributes TEXT NOT NULL)",
        whenDamaged);
    if (!store)
        return nullptr;
    stores_.push_back(store);
    return store;
}

} // namespace platform
