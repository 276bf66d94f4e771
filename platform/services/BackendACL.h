/*
 * Keeps two public flags, off at first, beside a read and write grant per user name; toJson and
 * fromJson carry the rule into and out of a record's JSON.
 */
#pragma once

#include "platform/foundation/Json.h"

#include <map>
#include <string>

namespace platform {

// Who may read and write a backend record: everybody, or named users.
class BackendACL {
public:
    void setPublicReadAccess(bool allowed) { publicRead_ = allowed; }
    void setPublicWriteAccess(bool allowed) { publicWrite_ = allowed; }
    bool publicReadAccess() const { return publicRead_; }
    bool publicWriteAccess() const { return publicWrite_; }
    void setReadAccessForUser(const std::string& user, bool allowed) { users_[user].first = allowed; }
    void setWriteAccessForUser(const std::string& user, bool allowed) { users_[user].second = allowed; }
    bool readAccessForUser(const std::string& user) const;
    bool writeAccessForUser(const std::string& user) const;

    Json toJson() const;
    static BackendACL fromJson(const Json& value);

private:
    bool publicRead_ = false;
    bool publicWrite_ = false;
    // User name to (read, write). The setters start an unknown name at (false, false), so refusing
    // a user also adds an entry.
    std::map<std::string, std::pair<bool, bool>> users_;
};

} // namespace platform
