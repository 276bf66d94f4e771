/*
 * Answers which zone the device is in and how far a zone lies from GMT, with ICU as the judge of
 * names. The device's zone is worked out on first use and kept in deviceZone under zoneMutex until
 * it is set or reset.
 */
#include "platform/foundation/TimeZone.h"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {

namespace {

std::mutex zoneMutex;
std::string deviceZone;

std::string systemZone()
{
    if (const char* fromEnvironment = std::getenv("TZ")) {
        std::string_view name(fromEnvironment);
        // Both ":Asia/Shanghai" and "/usr/share/zoneinfo/Asia/Shanghai" come down to
        // "Asia/Shanghai". A value ICU does not know falls through to the host's zone.
        if (name.starts_with(':'))
            name.remove_prefix(1);
        constexpr std::string_view zoneinfo = "/usr/share/zoneinfo/";
        if (name.starts_with(zoneinfo))
            name.remove_prefix(zoneinfo.size());
        if (TimeZone::isKnown(std::string(name)))
            return std::string(name);
    }
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    if (host)
        host->getID(id);
    std::string name;
    id.toUTF8String(name);
    return name.empty() || !TimeZone::isKnown(name) ? "UTC" : name;
}

} // namespace

bool TimeZone::isKnown(const std::string& name)
{
    if (name.empty())
        return false;
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    // For a name it does not know ICU returns its "unknown" zone, not null, so that has to be
    // compared for.
    return zone && *zone != icu::TimeZone::getUnknown();
}

std::string TimeZone::defaultName()
{
    std::lock_guard lock(zoneMutex);
    // Empty means not worked out yet; systemZone never returns an empty name.
    if (deviceZone.empty())
        deviceZone = systemZone();
    return deviceZone;
}

bool TimeZone::setDefault(const std::string& name)
{
    if (!isKnown(name))
        return false;
    std::lock_guard lock(zoneMutex);
    deviceZone = name;
    return true;
}

void TimeZone::resetDefault()
{
    std::lock_guard lock(zoneMutex);
    deviceZone.clear();
}

int TimeZone::secondsFromGMT(const std::string& name, double date)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name)));
    if (!zone)
        return 0;
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds, and false says the date is in GMT, not local time. New York in
    // summer gives -18000000 + 3600000, so -14400 seconds.
    zone->getOffset(date * 1000.0, false, raw, daylight, status);
    return U_SUCCESS(status) ? (raw + daylight) / 1000 : 0;
}

} // namespace platform
