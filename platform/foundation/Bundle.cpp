#include "platform/foundation/Bundle.h"

#include "platform/foundation/Settings.h"

namespace platform {

std::string Bundle::shortVersionString() { return Settings::get("bundle_short_version", "1.0"); }

std::string Bundle::bundleIdentifier() { return Settings::get("bundle_identifier", "com.qx.qxapp"); }

} // namespace platform
