/*
 * Holds an object's attributes as one JSON object and marks the object changed when a set value
 * differs from the stored one.
 */
#include "platform/foundation/ManagedObject.h"

namespace platform {

ManagedObject::ManagedObject(std::string entityName)
    : entityName_(std::move(entityName))
{
}

const Json& ManagedObject::valueForKey(std::string_view key) const
{
    return platform::valueForKey(attributes_, key);
}

void ManagedObject::setValueForKey(Json value, std::string_view key)
{
    const std::string name(key);
    // contains() goes first because operator[] would add a missing key; setting null on an absent
    // key therefore counts as a change.
    if (attributes_.contains(name) && attributes_[name] == value)
        return;
    attributes_[name] = std::move(value);
    changed_ = true;
}

} // namespace platform
