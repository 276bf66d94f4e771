/*
 * Answers questions about the app's bundle from three sources: settings with defaults, a path
 * built under the home folder, and a table of texts parsed from a file. The tables are shared by
 * all threads and kept for the life of the process.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace platform {

std::string Bundle::shortVersionString() { return Settings::get("bundle_short_version", "1.0"); }

std::string Bundle::bundleIdentifier() { return Settings::get("bundle_identifier", "com.qx.qxapp"); }

std::string Bundle::appStoreReceiptURL()
{
    return FileManager::stringByAppendingPathComponent(FileManager::stringByAppendingPathComponent(Paths::home(), "StoreKit"),
                                                       "receipt");
}

std::string Bundle::localizedStringForKey(const std::string& key)
{
    // Read once per bundle folder: tests point the bundle elsewhere.
    static std::mutex mutex;
    static std::map<std::string, Json> tables;
    std::lock_guard lock(mutex);
    const std::string folder = Paths::bundle();
    auto found = tables.find(folder);
    // The lock is still held while the file is read, so two threads cannot load one folder twice.
    // Text that does not parse is stored as an empty object, and that folder is not tried again.
    if (found == tables.end()) {
        std::ifstream file(FileManager::stringByAppendingPathComponent(folder, "Localizable.json"), std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        found = tables.emplace(folder, parseJson(text.str()).value_or(Json::object())).first;
    }
    const Json& value = valueForKey(found->second, key);
    return value.is_string() ? value.get<std::string>() : key;
}

} // namespace platform
