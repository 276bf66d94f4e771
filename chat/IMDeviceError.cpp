/*
 * Pairs an error number with the localized text of its key.
 */
#include "chat/IMDeviceError.h"

#include "platform/foundation/Bundle.h"

IMDeviceError IMDeviceError::withKey(int code, const std::string& key) { return {code, platform::Bundle::localizedStringForKey(key)}; }
