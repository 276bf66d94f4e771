/*
 * Keeps one locale identifier for the whole process behind a mutex and hands out copies, which a
 * later change does not touch.
 */
#include "platform/foundation/Locale.h"

#include <mutex>

namespace platform {

namespace {

constexpr const char* kDeviceLocale = "zh_CN";

std::mutex currentLocaleMutex;
std::string currentLocale = kDeviceLocale;

} // namespace

std::string Locale::currentIdentifier()
{
    std::lock_guard lock(currentLocaleMutex);
    return currentLocale;
}

void Locale::setCurrentIdentifier(const std::string& identifier)
{
    std::lock_guard lock(currentLocaleMutex);
    currentLocale = identifier.empty() ? kDeviceLocale : identifier;
}

std::string Locale::languageCode()
{
    const std::string identifier = currentIdentifier();
    // Without a separator the whole identifier is kept: "zh_CN" gives "zh", "en" gives "en".
    return identifier.substr(0, identifier.find_first_of("_-"));
}

} // namespace platform
