/*
 * Reckons with dates in one zone by lending out ICU calendars kept per thread. Each method asks
 * makeCalendar for one set to its date, then reads fields from it, moves it, or clears it and
 * builds a new time. ICU counts in milliseconds and this class in seconds, so values are scaled by
 * 1000 on the way in and out. When ICU fails, most methods fall back to a plain value instead of
 * reporting it.
 */
#include "platform/foundation/Calendar.h"

#include "platform/foundation/TimeZone.h"

#include <unicode/calendar.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

namespace platform {

namespace {

// An ICU calendar costs far more to make than to set, and a list reckons dates on every row: each
// thread keeps one per zone and locale (ICU's are not to be shared between threads), lent to one
// reckoning at a time and set to that reckoning's date first.
icu::Calendar* makeCalendar(const std::string& zone, const std::string& locale, double date)
{
    // More than an app's few zones means a caller making them up: start again then.
    constexpr size_t kMostCalendars = 32;
    thread_local std::unordered_map<std::string, std::unique_ptr<icu::Calendar>> calendars;
    std::string key = zone;
    // The zero byte keeps the two names apart; without it "AB" with "C" and "A" with "BC" would
    // share one calendar.
    key += '\0';
    key += locale;
    auto found = calendars.find(key);
    if (found == calendars.end()) {
        UErrorCode status = U_ZERO_ERROR;
        // createInstance takes ownership of the zone. ICU answers an unknown zone name with a zone
        // that behaves as GMT, so a misspelt name does not fail here.
        std::unique_ptr<icu::Calendar> made(icu::Calendar::createInstance(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)),
            icu::Locale((locale + "@calendar=gregorian").c_str()), status));
        if (U_FAILURE(status) || !made)
            return nullptr;
        // This frees the calendars lent out earlier on this thread, so a pointer from makeCalendar
        // must not be kept past the next call.
        if (calendars.size() >= kMostCalendars)
            calendars.clear();
        found = calendars.emplace(std::move(key), std::move(made)).first;
    }
    icu::Calendar* calendar = found->second.get();
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date * 1000.0, status);
    return U_SUCCESS(status) ? calendar : nullptr;
}

// A failed read gives 0, which for an hour or a minute looks like a real value.
int field(const icu::Calendar& calendar, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar.get(which, status);
    return U_SUCCESS(status) ? value : 0;
}

double timeOf(const icu::Calendar& calendar, double fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate time = calendar.getTime(status);
    return U_SUCCESS(status) ? time / 1000.0 : fallback;
}

} // namespace

// An empty zone name is resolved once, here, so a later change of the device's zone does not reach
// a Calendar already made.
Calendar::Calendar(std::string timeZoneName, std::string locale)
    : timeZoneName_(timeZoneName.empty() ? TimeZone::defaultName() : std::move(timeZoneName))
    , locale_(std::move(locale))
{
}

int Calendar::weekday(double date) const
{
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, date);
    // 0 lies outside ICU's 1 to 7, so it can only mean failure.
    return calendar ? field(*calendar, UCAL_DAY_OF_WEEK) : 0;
}

DateComponents Calendar::components(double date) const
{
    DateComponents parts;
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, date);
    if (!calendar)
        return parts;
    // The extended year runs on through zero and below, where the plain year would need its era
    // beside it. dateFromComponents sets the same field, so the two agree.
    parts.year = field(*calendar, UCAL_EXTENDED_YEAR);
    parts.month = field(*calendar, UCAL_MONTH) + 1;
    parts.day = field(*calendar, UCAL_DATE);
    parts.hour = field(*calendar, UCAL_HOUR_OF_DAY);
    parts.minute = field(*calendar, UCAL_MINUTE);
    parts.second = field(*calendar, UCAL_SECOND);
    parts.weekday = field(*calendar, UCAL_DAY_OF_WEEK);
    parts.weekOfYear = field(*calendar, UCAL_WEEK_OF_YEAR);
    parts.yearForWeekOfYear = field(*calendar, UCAL_YEAR_WOY);
    return parts;
}

std::optional<double> Calendar::dateFromComponents(const DateComponents& parts) const
{
    // The 0 is only a placeholder date, wiped by clear below.
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, 0);
    if (!calendar)
        return std::nullopt;
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, parts.year);
    // ICU's months start at 0. Its calendars are lenient by default, so day 0 is the last day of
    // the month before: 2024, 3, 0 gives 29 February 2024. The weekday and week fields of parts
    // are not consulted.
    calendar->set(UCAL_MONTH, parts.month - 1);
    calendar->set(UCAL_DATE, parts.day);
    calendar->set(UCAL_HOUR_OF_DAY, parts.hour);
    calendar->set(UCAL_MINUTE, parts.minute);
    calendar->set(UCAL_SECOND, parts.second);
    UErrorCode status = U_ZERO_ERROR;
    // Setting fields only stores them; they are resolved into a time here, which is where a
    // refusal shows.
    const UDate time = calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    return time / 1000.0;
}

// Rebuilds the time from the local year, month and day alone. In Asia/Shanghai 1700000000 is
// 06:13:20 on 15 November 2023 and gives 1699977600; rounding down to a multiple of 86400 would
// give midnight in UTC instead.
double Calendar::startOfDay(double date) const
{
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, date);
    if (!calendar)
        return date;
    const int year = field(*calendar, UCAL_EXTENDED_YEAR);
    const int month = field(*calendar, UCAL_MONTH);
    const int day = field(*calendar, UCAL_DATE);
    // The three fields must be read before this, since it empties the same calendar; it also drops
    // the hour, the smaller fields and the milliseconds.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, year);
    calendar->set(UCAL_MONTH, month);
    calendar->set(UCAL_DATE, day);
    return timeOf(*calendar, date);
}

double Calendar::dateByAddingDays(double date, int days) const
{
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, date);
    // The fallback counts days of exactly 86400 seconds and so ignores daylight saving.
    if (!calendar)
        return date + days * 86400.0;
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(UCAL_DATE, days, status);
    return U_SUCCESS(status) ? timeOf(*calendar, date) : date + days * 86400.0;
}

int Calendar::daysBetween(double from, double to) const
{
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, from);
    if (!calendar)
        return static_cast<int>(std::trunc((to - from) / 86400.0));
    UErrorCode status = U_ZERO_ERROR;
    // Counts full days that fit between the two times, not midnights passed: Monday 23:00 to
    // Tuesday 01:00 is 0. The call also moves the calendar forward, which does no harm because
    // makeCalendar sets it again.
    const int days = calendar->fieldDifference(to * 1000.0, UCAL_DATE, status);
    return U_SUCCESS(status) ? days : static_cast<int>(std::trunc((to - from) / 86400.0));
}

int Calendar::daysInMonth(double date) const
{
    icu::Calendar* const calendar = makeCalendar(timeZoneName_, locale_, date);
    if (!calendar)
        return 31;
    UErrorCode status = U_ZERO_ERROR;
    // The actual maximum depends on the date set: 29 for February 2024, where the field's general
    // maximum is 31.
    const int days = calendar->getActualMaximum(UCAL_DATE, status);
    return U_SUCCESS(status) ? days : 31;
}

} // namespace platform
