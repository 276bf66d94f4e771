#pragma once

#include "platform/foundation/DateFormatter.h"

#include <string>

// The chat's ways to make date formatters.
class NSDateFormatterCategory {
public:
    // The platform's defaults: the device's zone and locale, a medium date.
    static platform::DateFormatter dateFormatter();
    static platform::DateFormatter dateFormatterWithFormat(const std::string& pattern);
    // "yyyy-MM-dd HH:mm:ss".
    static platform::DateFormatter defaultDateFormatter();
};
