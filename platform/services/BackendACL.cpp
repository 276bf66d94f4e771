/*
 * Answers read and write questions from a public pair of flags and a pair for each user, and
 * converts both to and from a JSON object.
 */
#include "platform/services/BackendACL.h"

namespace platform {

bool BackendACL::readAccessForUser(const std::string& user) const
{
    const auto found = users_.find(user);
    // Public access wins: a user whose own entry says false may still read when publicRead_ is
    // set.
    return publicRead_ || (found != users_.end() && found->second.first);
}

bool BackendACL::writeAccessForUser(const std::string& user) const
{
    const auto found = users_.find(user);
    return publicWrite_ || (found != users_.end() && found->second.second);
}

Json BackendACL::toJson() const
{
    Json json = Json::object();
    // The public entry is left out when both flags are false.
    if (publicRead_ || publicWrite_)
        json["*"] = {{"read", publicRead_}, {"write", publicWrite_}};
    for (const auto& [user, access] : users_)
        json[user] = {{"read", access.first}, {"write", access.second}};
    return json;
}

BackendACL BackendACL::fromJson(const Json& value)
{
    BackendACL acl;
    if (!value.is_object())
        return acl;
    for (const auto& [user, access] : value.items()) {
        const bool read = boolValue(valueForKey(access, "read"));
        const bool write = boolValue(valueForKey(access, "write"));
        // The public entry sets the public flags and never becomes a user.
        if (user == "*") {
            acl.publicRead_ = read;
            acl.publicWrite_ = write;
        } else {
            acl.users_[user] = {read, write};
        }
    }
    return acl;
}

} // namespace platform
