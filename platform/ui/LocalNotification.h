#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace platform {

// The sound name that asks for the system's default alert sound.
inline constexpr const char* LocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

// A notice for the user that the app schedules while it is not in front (a chat message).
// Nothing pops up here: the application records what was scheduled, for tests to read.
struct LocalNotification {
    double fireDate = 0; // seconds since 1970
    std::string timeZone;
    std::string alertBody;
    std::string alertAction;
    std::string soundName; // empty: silent
    int applicationIconBadgeNumber = 0;
    Json userInfo = nullptr;
};

} // namespace platform
