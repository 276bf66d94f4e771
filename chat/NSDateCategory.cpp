/*
 * Turns moments, held as seconds since 1970, into chat texts and into answers about days, weeks
 * and spans. Incoming timestamps are first brought to seconds. The texts measure the distance from
 * the main loop's clock, pick a localized string by thresholds, and use it either as a date
 * pattern or as a format for a number or time. The questions about days, months and years compare
 * calendar parts, while the adding and counting functions work on plain seconds. Nothing is stored
 * between calls.
 */
#include "chat/NSDateCategory.h"

#include "chat/NSDateFormatterCategory.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace {

// The limit separates the units by size: read as seconds it lies thousands of years ahead, and
// read as milliseconds it falls in 1974. Milliseconds from before then would be taken for seconds.
constexpr double kMillisecondsAbove = 1.4e11;
constexpr double kDay = 86400;

double now() { return platform::RunLoop::main().now(); }

platform::DateComponents partsOf(double date) { return platform::Calendar().components(date); }

std::string localized(const char* key) { return platform::Bundle::localizedStringForKey(key); }

std::string formatted(double date, const std::string& pattern)
{
    return NSDateFormatterCategory::dateFormatterWithFormat(pattern).format(date);
}

// Truncation goes toward zero, so a part of a unit is dropped on either side: with a unit of 3600,
// 90 minutes give 1, minus 90 give -1, and minus 30 give 0.
long wholeUnitsBetween(double from, double to, double unit) { return static_cast<long>(std::trunc((to - from) / unit)); }

} // namespace

double NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(double timestamp)
{
    // 1500000000000 becomes 1500000000, while 1500000000 is returned unchanged. Exactly 1.4e11
    // still counts as seconds.
    return timestamp > kMillisecondsAbove ? timestamp / 1000 : timestamp;
}

std::string NSDateCategory::formattedTimeFromTimeInterval(long long timestamp)
{
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(static_cast<double>(timestamp)));
}

// Multiplies without looking at the size, so the argument must already be in seconds; a
// millisecond value would be scaled a second time.
double NSDateCategory::timeIntervalSince1970InMilliSecond(double date) { return date * 1000; }

std::string NSDateCategory::formattedTime(double date)
{
    const double midnight = platform::Calendar().startOfDay(now());
    // Hours are counted from today's midnight, not from now: 09:30 today gives 9 at whatever time
    // it is asked, and 20:00 yesterday gives -4.
    const long hours = hoursAfterDate(date, midnight);
    // The template "j" stands for the locale's preferred hour style; an "a" in the resulting
    // pattern is the day-period mark, present when the clock has twelve hours.
    const bool twelveHour =
        platform::DateFormatter::dateFormatFromTemplate("j").find('a') != std::string::npos;
    // Stays in force for dates outside both ranges below, earlier or later.
    std::string pattern = "MM-dd HH:mm";
    if (hours >= 0 && hours <= 24) {
        // The localized strings chosen here are date patterns, not finished text, and go through
        // the formatter at the end. On a twelve-hour clock the part of the day picks one: 13:20
        // counts 13 hours and takes text11, 18:00 takes text12.
        if (!twelveHour)
            pattern = "HH:mm";
        else if (hours <= 6)
            pattern = localized("NSDateCategory.text9");
        else if (hours <= 11)
            pattern = localized("NSDateCategory.text10");
        else if (hours <= 17)
            pattern = localized("NSDateCategory.text11");
        else
            pattern = localized("NSDateCategory.text12");
    } else if (hours >= -24 && hours <= -1) {
        pattern = localized(twelveHour ? "NSDateCategory.text13" : "NSDateCategory.text8");
    }
    return formatted(date, pattern);
}

std::string NSDateCategory::timeIntervalDescription(double date)
{
    // Each limit is tested only after the smaller ones failed, so their order matters. A date in
    // the future gives a negative span and ends in the first case. The quotients keep their
    // fraction: 90 seconds pass 1.5 to the format.
    const double s = now() - date;
    if (s < 60)
        return localized("NSDateCategory.text1");
    if (s < 3600)
        return platform::format(localized("NSDateCategory.text2"), s / 60);
    if (s < 86400)
        return platform::format(localized("NSDateCategory.text3"), s / 3600);
    if (s < 2592000)
        return platform::format(localized("NSDateCategory.text4"), s / 86400);
    // From 30 days up to 365 the date itself is shown, so text5 is used as a date pattern, unlike
    // its neighbours, which are formats for a number.
    if (s < 31536000)
        return formatted(date, localized("NSDateCategory.text5"));
    return platform::format(localized("NSDateCategory.text6"), s / 31536000);
}

std::string NSDateCategory::minuteDescription(double date)
{
    // The gap runs from midnight to midnight, so the calendar day decides and not the hours
    // passed: 23:00 on Tuesday, seen at 08:00 on Wednesday, has a gap of 86400 and reads as
    // yesterday.
    const double dayGap = dateAtStartOfDay(now()) - dateAtStartOfDay(date);
    if (formatted(date, "yyyy-MM-dd") == formatted(now(), "yyyy-MM-dd"))
        return formatted(date, "ah:mm");
    if (dayGap == kDay)
        return platform::format(localized("NSDateCategory.text7"), formatted(date, "ah:mm"));
    // For past dates this leaves gaps of two to six days, where a weekday name is still
    // unambiguous; at seven days the name would be today's own, so the full date follows.
    if (dayGap < 604800)
        return formatted(date, "EEEE ah:mm");
    return formatted(date, "yyyy-MM-dd ah:mm");
}

std::string NSDateCategory::formattedDateDescription(double date)
{
    // Whole seconds make the divisions below integer ones: 3599 seconds give 59 minutes and 21599
    // give 5 hours.
    const long s = static_cast<long>(std::trunc(now() - date));
    if (s <= 59)
        return localized("NSDateCategory.text1");
    if (s <= 3599)
        return platform::format(localized("NSDateCategory.text2"), s / 60);
    // Tested before the day is looked at, so 22:00 yesterday seen at 02:00 reads as 4 hours ago.
    // From six hours on, the day decides the wording.
    if (s <= 21599)
        return platform::format(localized("NSDateCategory.text3"), s / 3600);
    if (formatted(date, "yyyy-MM-dd") == formatted(now(), "yyyy-MM-dd"))
        return platform::format(localized("NSDateCategory.text14"), formatted(date, "HH:mm"));
    if (dateAtStartOfDay(now()) - dateAtStartOfDay(date) == kDay)
        return platform::format(localized("NSDateCategory.text7"), formatted(date, "HH:mm"));
    return formatted(date, "yyyy-MM-dd HH:mm");
}

// A day in these shifts is a fixed 86400 seconds, not a calendar day: across a change of daylight
// saving time the result has another wall-clock hour. A negative count moves the other way.
double NSDateCategory::dateWithDaysFromNow(int days) { return now() + days * kDay; }
double NSDateCategory::dateWithDaysBeforeNow(int days) { return now() - days * kDay; }
double NSDateCategory::dateTomorrow() { return dateWithDaysFromNow(1); }
double NSDateCategory::dateYesterday() { return dateWithDaysBeforeNow(1); }
double NSDateCategory::dateWithHoursFromNow(int hours) { return now() + hours * 3600.0; }
double NSDateCategory::dateWithHoursBeforeNow(int hours) { return now() - hours * 3600.0; }
double NSDateCategory::dateWithMinutesFromNow(int minutes) { return now() + minutes * 60.0; }
double NSDateCategory::dateWithMinutesBeforeNow(int minutes) { return now() - minutes * 60.0; }
double NSDateCategory::dateByAddingDays(double date, int days) { return date + days * kDay; }
double NSDateCategory::dateBySubtractingDays(double date, int days) { return date - days * kDay; }
double NSDateCategory::dateByAddingHours(double date, int hours) { return date + hours * 3600.0; }
double NSDateCategory::dateBySubtractingHours(double date, int hours) { return date - hours * 3600.0; }
double NSDateCategory::dateByAddingMinutes(double date, int minutes) { return date + minutes * 60.0; }
double NSDateCategory::dateBySubtractingMinutes(double date, int minutes) { return date - minutes * 60.0; }

bool NSDateCategory::isEqualToDateIgnoringTime(double date, double other)
{
    const auto a = partsOf(date);
    const auto b = partsOf(other);
    // All three parts are needed, since the day number alone would match 5 March with 5 April.
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool NSDateCategory::isToday(double date) { return isEqualToDateIgnoringTime(date, now()); }
bool NSDateCategory::isTomorrow(double date) { return isEqualToDateIgnoringTime(date, dateTomorrow()); }
bool NSDateCategory::isYesterday(double date) { return isEqualToDateIgnoringTime(date, dateYesterday()); }

bool NSDateCategory::isSameWeekAsDate(double date, double other)
{
    // Week numbers come round again each year; the limit of seven days keeps the same number in
    // another year from matching.
    return partsOf(date).weekOfYear == partsOf(other).weekOfYear && std::fabs(date - other) < 604800;
}

bool NSDateCategory::isThisWeek(double date) { return isSameWeekAsDate(date, now()); }
bool NSDateCategory::isNextWeek(double date) { return isSameWeekAsDate(date, now() + 604800); }
bool NSDateCategory::isLastWeek(double date) { return isSameWeekAsDate(date, now() - 604800); }

bool NSDateCategory::isSameMonthAsDate(double date, double other)
{
    return partsOf(date).month == partsOf(other).month && partsOf(date).year == partsOf(other).year;
}

bool NSDateCategory::isThisMonth(double date) { return isSameMonthAsDate(date, now()); }
bool NSDateCategory::isSameYearAsDate(double date, double other) { return partsOf(date).year == partsOf(other).year; }
bool NSDateCategory::isThisYear(double date) { return isSameYearAsDate(date, now()); }
// Compares year numbers, not a span of twelve months: on 31 December, the next morning is already
// next year.
bool NSDateCategory::isNextYear(double date) { return partsOf(date).year == partsOf(now()).year + 1; }
bool NSDateCategory::isLastYear(double date) { return partsOf(date).year == partsOf(now()).year - 1; }
bool NSDateCategory::isInFuture(double date) { return date > now(); }
bool NSDateCategory::isInPast(double date) { return date < now(); }

bool NSDateCategory::isTypicallyWeekend(double date)
{
    // The weekend is a fixed pair of weekday numbers, whatever region the device is set to.
    const int day = weekday(date);
    return day == 1 || day == 7;
}

double NSDateCategory::dateAtStartOfDay(double date) { return platform::Calendar().startOfDay(date); }

platform::DateComponents NSDateCategory::componentsWithOffsetFromDate(double date, double other)
{
    const auto to = partsOf(date);
    const auto from = partsOf(other);
    platform::DateComponents offset;
    offset.year = to.year - from.year;
    offset.month = to.month - from.month;
    // The other fields are plain differences without borrowing: from 10:50 to 12:10 the hour is 2
    // and the minute -40. The day is instead the calendar's count over the whole span, so from 30
    // January to 2 February it is 3 beside a month of 1, and the two must not be added.
    offset.day = platform::Calendar().daysBetween(other, date);
    offset.hour = to.hour - from.hour;
    offset.minute = to.minute - from.minute;
    offset.second = to.second - from.second;
    offset.weekOfYear = to.weekOfYear - from.weekOfYear;
    offset.weekday = to.weekday - from.weekday;
    return offset;
}

// The "after" and "before" forms swap the ends of one span: 12:30 is 150 minutes after 10:00 and
// -150 minutes before it.
long NSDateCategory::minutesAfterDate(double date, double other) { return wholeUnitsBetween(other, date, 60); }
long NSDateCategory::hoursAfterDate(double date, double other) { return wholeUnitsBetween(other, date, 3600); }
long NSDateCategory::daysAfterDate(double date, double other) { return wholeUnitsBetween(other, date, kDay); }
long NSDateCategory::minutesBeforeDate(double date, double other) { return wholeUnitsBetween(date, other, 60); }
long NSDateCategory::hoursBeforeDate(double date, double other) { return wholeUnitsBetween(date, other, 3600); }
long NSDateCategory::daysBeforeDate(double date, double other) { return wholeUnitsBetween(date, other, kDay); }
// Asks the calendar for its count of days, where daysAfterDate and daysBeforeDate count elapsed
// stretches of 86400 seconds.
int NSDateCategory::distanceInDaysToDate(double date, double other) { return platform::Calendar().daysBetween(date, other); }
int NSDateCategory::nearestHour(double) { return partsOf(now() + 1800).hour; }
int NSDateCategory::hour(double date) { return partsOf(date).hour; }
int NSDateCategory::minute(double date) { return partsOf(date).minute; }
int NSDateCategory::seconds(double date) { return partsOf(date).second; }
int NSDateCategory::day(double date) { return partsOf(date).day; }
int NSDateCategory::month(double date) { return partsOf(date).month; }
int NSDateCategory::week(double date) { return partsOf(date).weekOfYear; }
int NSDateCategory::weekday(double date) { return partsOf(date).weekday; }
// Counts which occurrence of its weekday in the month the date is: days 1 to 7 give 1, day 8 gives
// 2, and day 31 gives 30 / 7 + 1 = 5.
int NSDateCategory::nthWeekday(double date) { return (partsOf(date).day - 1) / 7 + 1; }
int NSDateCategory::year(double date) { return partsOf(date).year; }
