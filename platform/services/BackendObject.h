#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/BackendACL.h"

#include <map>
#include <memory>
#include <string>

namespace platform {

// One record of a backend class: its id (empty until first saved), its fields as JSON values
// (a file is {"__type": "File", "name", "id", "url"}, the backend's id for it and the backend's
// address of it, its bytes waiting in data until saved) and its access rule.
class BackendObject {
public:
    static std::shared_ptr<BackendObject> objectWithClassName(std::string className);
    // A record known by its id only; its fields come with the next save or fetch.
    static std::shared_ptr<BackendObject> objectWithoutDataWithClassNameObjectId(std::string className, std::string objectId);

    const std::string& className() const { return className_; }
    const std::string& objectId() const { return objectId_; }
    void setObjectId(std::string objectId) { objectId_ = std::move(objectId); }
    // Null for a missing field.
    const Json& objectForKey(const std::string& key) const;
    void setObject(const std::string& key, Json value);
    // A file field: saved with the record, then read back as its URL.
    void setFile(const std::string& key, const std::string& fileName, std::string data);
    // The URL of a saved file field; empty when the field is no saved file.
    std::string fileUrl(const std::string& key) const;
    const Json& fields() const { return fields_; }
    void setFields(Json fields) { fields_ = std::move(fields); }
    const BackendACL& ACL() const { return acl_; }
    void setACL(BackendACL acl) { acl_ = std::move(acl); }

    // Files set and not yet uploaded: field -> (name, bytes).
    std::map<std::string, std::pair<std::string, std::string>>& pendingFiles() { return pendingFiles_; }

private:
    explicit BackendObject(std::string className) : className_(std::move(className)) {}

    std::string className_;
    std::string objectId_;
    Json fields_ = Json::object();
    BackendACL acl_;
    std::map<std::string, std::pair<std::string, std::string>> pendingFiles_;
};

} // namespace platform
