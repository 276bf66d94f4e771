/*
 * Turns a store error into text and JSON; description() builds on localizedDescription(), and a
 * null userInfo is written as an empty object.
 */
#include "platform/foundation/PersistentStoreError.h"

namespace platform {

std::string PersistentStoreError::localizedDescription() const
{
    const Json& text = valueForKey(userInfo, LocalizedDescriptionKey);
    // A non-string or empty description falls through to the generic sentence, which for code 4 in
    // the default domain ends in "(NSCocoaErrorDomain error 4.)".
    if (text.is_string() && !text.get<std::string>().empty())
        return text.get<std::string>();
    return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

std::string PersistentStoreError::description() const
{
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + localizedDescription() +
           "\" UserInfo=" + toJsonString(userInfo.is_null() ? Json::object() : userInfo);
}

Json PersistentStoreError::toJson() const
{
    return Json{{"domain", domain}, {"code", code}, {"userInfo", userInfo.is_null() ? Json::object() : userInfo}};
}

} // namespace platform
