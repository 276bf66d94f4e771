#pragma once

#include "platform/foundation/PersistentStoreError.h"

#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class ManagedObject;
class PersistentStoreCoordinator;

// A scratch pad of objects over a coordinator: new and changed objects wait here until save()
// writes them to the coordinator's first store, all or nothing.
class ManagedObjectContext {
public:
    static std::shared_ptr<ManagedObjectContext> create();

    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const { return coordinator_; }
    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);

    // A new object of an entity of the coordinator's model; nothing when there is no
    // coordinator or the model has no such entity.
    std::shared_ptr<ManagedObject> insertNewObjectForEntityForName(std::string_view entityName);
    const std::vector<std::shared_ptr<ManagedObject>>& registeredObjects() const { return objects_; }

    // Whether any object was inserted or changed since the last save.
    bool hasChanges() const;
    // Writes the inserted and changed objects. With nothing to write it succeeds and writes
    // nothing. On failure nothing is written and the objects keep their changes.
    bool save(PersistentStoreError& error);

private:
    ManagedObjectContext() = default;

    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    std::vector<std::shared_ptr<ManagedObject>> objects_;
};

} // namespace platform
