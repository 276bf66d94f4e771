#pragma once

#include <string>

namespace platform {

// Time zones by their names ("Asia/Shanghai"). The device's zone is what formatters and
// calendars use when no zone is named: TZ from the environment when it names a zone, else the
// system's. Tests set "Asia/Shanghai" so that dates read the same everywhere.
class TimeZone {
public:
    static std::string defaultName();
    // False, and the device zone unchanged, when the name is not a zone.
    static bool setDefault(const std::string& name);
    // Back to the environment's or the system's zone.
    static void resetDefault();

    static bool isKnown(const std::string& name);
    // The zone's offset from GMT at a date, daylight saving included.
    static int secondsFromGMT(const std::string& name, double date);
};

} // namespace platform
