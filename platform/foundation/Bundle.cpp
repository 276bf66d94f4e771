#include "platform/foundation/Bundle.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"

namespace platform {

std::string Bundle::shortVersionString() { return Settings::get("bundle_short_version", "1.0"); }

std::string Bundle::bundleIdentifier() { return Settings::get("bundle_identifier", "com.qx.qxapp"); }

std::string Bundle::appStoreReceiptURL()
{
    return FileManager::stringByAppendingPathComponent(FileManager::stringByAppendingPathComponent(Paths::home(), "StoreKit"),
                                                       "receipt");
}

} // namespace platform
