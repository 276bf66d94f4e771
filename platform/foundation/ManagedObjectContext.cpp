/*
 * Collects objects in memory and writes the changed ones to the coordinator's first store in one
 * transaction. An object enters through insertNewObjectForEntityForName, which needs a coordinator
 * whose model has the entity, and stays registered after a save so that later changes are found.
 * save() inserts objects without a row id and updates the others, then marks them unchanged once
 * the transaction has succeeded.
 */
#include "platform/foundation/ManagedObjectContext.h"

#include "platform/foundation/ManagedObject.h"
#include "platform/foundation/ManagedObjectModel.h"
#include "platform/foundation/PersistentStore.h"
#include "platform/foundation/PersistentStoreCoordinator.h"

#include <algorithm>
#include <utility>

namespace platform {

std::shared_ptr<ManagedObjectContext> ManagedObjectContext::create()
{
    // make_shared could not reach the private constructor.
    return std::shared_ptr<ManagedObjectContext>(new ManagedObjectContext());
}

void ManagedObjectContext::setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator)
{
    coordinator_ = std::move(coordinator);
}

std::shared_ptr<ManagedObject> ManagedObjectContext::insertNewObjectForEntityForName(std::string_view entityName)
{
    if (!coordinator_ || !coordinator_->managedObjectModel()->hasEntity(entityName))
        return nullptr;
    std::shared_ptr<ManagedObject> object(new ManagedObject(std::string(entityName)));
    objects_.push_back(object);
    return object;
}

bool ManagedObjectContext::hasChanges() const
{
    return std::any_of(objects_.begin(), objects_.end(), [](const auto& object) { return object->hasChanges(); });
}

bool ManagedObjectContext::save(PersistentStoreError& error)
{
    // Asked before the store is looked for, so a context with nothing to write succeeds even
    // without a coordinator.
    if (!hasChanges())
        return true;
    if (!coordinator_ || coordinator_->persistentStores().empty()) {
        error = PersistentStoreError{};
        error.code = PersistentStoreError::NoPersistentStore;
        error.userInfo = Json{{PersistentStoreError::LocalizedDescriptionKey, "This coordinator has no persistent stores."}};
        return false;
    }
    PersistentStore& store = *coordinator_->persistentStores().front();

    // Row ids are handed out inside the transaction but only kept once it commits.
    std::vector<std::pair<ManagedObject*, long long>> written;
    const bool saved = store.transaction(
        [&] {
            for (const auto& object : objects_) {
                if (!object->hasChanges())
                    continue;
                // The text is wrapped as a JSON string, so all attributes travel as a single
                // statement parameter.
                const Json attributes = toJsonString(object->attributes());
                if (object->isInserted()) {
                    if (!store.execute("INSERT INTO objects (entity, attributes) VALUES (?, ?)",
                                       Json::array({object->entityName(), attributes}), &error))
                        return false;
                    // The id has to be read right after its own INSERT, before the next one
                    // replaces it.
                    written.emplace_back(object.get(), store.lastInsertRowId());
                } else {
                    if (!store.execute("UPDATE objects SET attributes = ? WHERE id = ?",
                                       Json::array({attributes, object->objectID()}), &error))
                        return false;
                    written.emplace_back(object.get(), object->objectID());
                }
            }
            return true;
        },
        &error);
    if (!saved) {
        // The store's error is copied before error is reset, then nested under the general
        // SaveFailed one, so the caller still sees the cause.
        PersistentStoreError underlying = error;
        error = PersistentStoreError{};
        error.code = PersistentStoreError::SaveFailed;
        error.userInfo = Json{{PersistentStoreError::UnderlyingErrorKey, underlying.toJson()}};
        return false;
    }
    // Setting the id turns an inserted object into a stored one: saved as row 7, it has objectID
    // 7, and its next change runs the UPDATE on that row instead of a second INSERT.
    for (auto& [object, id] : written) {
        object->objectID_ = id;
        object->changed_ = false;
    }
    return true;
}

} // namespace platform
