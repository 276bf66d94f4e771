#pragma once

#include "platform/foundation/Json.h"

#include <string>
#include <string_view>

namespace platform {

// One object of a model entity, made by its context. Its attributes are JSON values; the
// context writes the changed ones at its next save.
class ManagedObject {
public:
    const std::string& entityName() const { return entityName_; }
    // The row that holds it; 0 until it has been saved.
    long long objectID() const { return objectID_; }
    bool isInserted() const { return objectID_ == 0; }
    bool hasChanges() const { return changed_; }

    // A null value when the attribute was never set.
    const Json& valueForKey(std::string_view key) const;
    void setValueForKey(Json value, std::string_view key);
    const Json& attributes() const { return attributes_; }

private:
    friend class ManagedObjectContext;
    explicit ManagedObject(std::string entityName);

    std::string entityName_;
    long long objectID_ = 0;
    bool changed_ = true;
    Json attributes_ = Json::object();
};

} // namespace platform
