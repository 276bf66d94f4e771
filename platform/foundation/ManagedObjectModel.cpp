/*
 * Collects entity names from JSON model files into one list. Both factories come down to
 * readVersion, which parses a single file and merges its names into entityNames_. A file that
 * fails makes the factory drop the partly filled model and return null, so a caller gets a whole
 * model or none.
 */
#include "platform/foundation/ManagedObjectModel.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"

#include <algorithm>

namespace platform {

std::shared_ptr<ManagedObjectModel> ManagedObjectModel::initWithContentsOfURL(const std::string& path)
{
    std::shared_ptr<ManagedObjectModel> model(new ManagedObjectModel());
    if (!FileManager::directoryExists(path))
        return model->readVersion(path) ? model : nullptr;

    // Every version in the folder contributes; a folder without one is no model.
    bool readAny = false;
    for (const auto& relative : FileManager::subpaths(path)) {
        // Only files directly in the folder count: "A.mom" is read, "sub/A.mom" is passed over.
        if (relative.find('/') == std::string::npos && FileManager::pathExtension(relative) == "mom") {
            if (!model->readVersion(FileManager::stringByAppendingPathComponent(path, relative)))
                return nullptr;
            readAny = true;
        }
    }
    return readAny ? model : nullptr;
}

std::shared_ptr<ManagedObjectModel> ManagedObjectModel::modelNamed(std::string_view name)
{
    const auto path = Paths::bundleResourcePath(name, "momd");
    return path ? initWithContentsOfURL(*path) : nullptr;
}

bool ManagedObjectModel::hasEntity(std::string_view name) const
{
    return std::find(entityNames_.begin(), entityNames_.end(), name) != entityNames_.end();
}

bool ManagedObjectModel::readVersion(const std::string& path)
{
    const auto bytes = FileManager::readFile(path);
    const auto model = bytes ? parseJson(*bytes) : std::nullopt;
    if (!model || !model->is_object())
        return false;
    const Json& entities = valueForKey(*model, "entities");
    // An empty array passes, giving a valid model without entities.
    if (!entities.is_array())
        return false;
    for (const Json& entity : entities) {
        const std::string name = stringValue(valueForKey(entity, "name"));
        // Names added before a bad entry stay in the list, so on false the caller has to discard
        // the model.
        if (name.empty())
            return false;
        // Versions often share entities; a repeated name keeps its first position.
        if (!hasEntity(name))
            entityNames_.push_back(name);
    }
    return true;
}

} // namespace platform
