/*
 * Builds records and keeps their fields in step with the file bytes waiting for upload: setFile
 * fills both, setObject drops the waiting bytes, and fileUrl reads what a save put back.
 */
#include "platform/services/BackendObject.h"

namespace platform {

std::shared_ptr<BackendObject> BackendObject::objectWithClassName(std::string className)
{
    return std::shared_ptr<BackendObject>(new BackendObject(std::move(className)));
}

std::shared_ptr<BackendObject> BackendObject::objectWithoutDataWithClassNameObjectId(std::string className, std::string objectId)
{
    auto object = objectWithClassName(std::move(className));
    object->objectId_ = std::move(objectId);
    return object;
}

const Json& BackendObject::objectForKey(const std::string& key) const { return valueForKey(fields_, key); }

void BackendObject::setObject(const std::string& key, Json value)
{
    // A plain value replaces a file waiting under this key; its bytes would otherwise still go out
    // with the next save.
    pendingFiles_.erase(key);
    fields_[key] = std::move(value);
}

void BackendObject::setFile(const std::string& key, const std::string& fileName, std::string data)
{
    // No url yet, so fileUrl answers empty until the record is saved.
    fields_[key] = Json{{"__type", "File"}, {"name", fileName}};
    pendingFiles_[key] = {fileName, std::move(data)};
}

std::string BackendObject::fileUrl(const std::string& key) const
{
    const Json& file = objectForKey(key);
    if (stringValue(valueForKey(file, "__type")) != "File")
        return {};
    return stringValue(valueForKey(file, "url"));
}

} // namespace platform
