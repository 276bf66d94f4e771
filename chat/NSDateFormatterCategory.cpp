/*
 * Makes a new formatter from a fixed or given date pattern at each call; none is cached here
 * between calls.
 */
#include "chat/NSDateFormatterCategory.h"

platform::DateFormatter NSDateFormatterCategory::dateFormatter() { return platform::DateFormatter("yyyy-MM-dd"); }

platform::DateFormatter NSDateFormatterCategory::dateFormatterWithFormat(const std::string& pattern)
{
    return platform::DateFormatter(pattern);
}

platform::DateFormatter NSDateFormatterCategory::defaultDateFormatter() { return dateFormatterWithFormat("yyyy-MM-dd HH:mm:ss"); }
