/*
 * A stateless set of static functions over plain doubles, so a caller must keep the unit right
 * itself. Server or message timestamps go through the millisecond conversion first, and the result
 * feeds the other functions. Those without a second date measure against the clock at the moment
 * of the call, so the same date can get another text or answer later.
 */
#pragma once

#include "platform/foundation/Calendar.h"

#include <string>

// The chat's date texts and date arithmetic. Dates are seconds since 1970, read in the device's
// zone and the Gregorian calendar; "now" is the main loop's clock. Timestamps above 1.4e11 are
// milliseconds, smaller ones seconds.
class NSDateCategory {
public:
    static std::string formattedTimeFromTimeInterval(long long timestamp);
    // Despite the unit in the name, the result is in seconds, ready for the functions below.
    static double dateWithTimeIntervalInMilliSecondSince1970(double timestamp);
    // The chat's time text: a time of today, yesterday's, or month and day.
    static std::string formattedTime(double date);
    static double timeIntervalSince1970InMilliSecond(double date);
    // The longer descriptions nothing shows yet.
    static std::string timeIntervalDescription(double date);
    // Goes by calendar day: time alone for today, then yesterday, a weekday, or the full date.
    static std::string minuteDescription(double date);
    // Goes by elapsed time for the first six hours, then by calendar day.
    static std::string formattedDateDescription(double date);

    // Relative dates.
    static double dateWithDaysFromNow(int days);
    static double dateWithDaysBeforeNow(int days);
    // This moment shifted by one day, not tomorrow's midnight; pass it to dateAtStartOfDay for
    // that.
    static double dateTomorrow();
    static double dateYesterday();
    static double dateWithHoursFromNow(int hours);
    static double dateWithHoursBeforeNow(int hours);
    static double dateWithMinutesFromNow(int minutes);
    static double dateWithMinutesBeforeNow(int minutes);
    static double dateByAddingDays(double date, int days);
    static double dateBySubtractingDays(double date, int days);
    static double dateByAddingHours(double date, int hours);
    static double dateBySubtractingHours(double date, int hours);
    static double dateByAddingMinutes(double date, int minutes);
    static double dateBySubtractingMinutes(double date, int minutes);

    // Comparisons.
    static bool isEqualToDateIgnoringTime(double date, double other);
    static bool isToday(double date);
    static bool isTomorrow(double date);
    static bool isYesterday(double date);
    // Needs both the same week number and less than seven days between the two.
    static bool isSameWeekAsDate(double date, double other);
    static bool isThisWeek(double date);
    static bool isNextWeek(double date);
    static bool isLastWeek(double date);
    static bool isSameMonthAsDate(double date, double other);
    static bool isThisMonth(double date);
    static bool isSameYearAsDate(double date, double other);
    static bool isThisYear(double date);
    static bool isNextYear(double date);
    static bool isLastYear(double date);
    // Strict, like isLaterThanDate: for equal dates both are false.
    static bool isEarlierThanDate(double date, double other) { return date < other; }
    static bool isLaterThanDate(double date, double other) { return date > other; }
    static bool isInFuture(double date);
    static bool isInPast(double date);
    static bool isTypicallyWeekend(double date);
    // Weekday numbers 2 to 6; public holidays are not considered.
    static bool isTypicallyWorkday(double date) { return !isTypicallyWeekend(date); }

    // Differences and components.
    static double dateAtStartOfDay(double date);
    static platform::DateComponents componentsWithOffsetFromDate(double date, double other);
    // The counts of this group are signed and drop any part of a unit, so 0 also means less than
    // one unit either way.
    static long minutesAfterDate(double date, double other);
    static long hoursAfterDate(double date, double other);
    static long daysAfterDate(double date, double other);
    static long minutesBeforeDate(double date, double other);
    static long hoursBeforeDate(double date, double other);
    static long daysBeforeDate(double date, double other);
    static int distanceInDaysToDate(double date, double other);
    static int nearestHour(double date);
    static int hour(double date);
    static int minute(double date);
    static int seconds(double date);
    static int day(double date);
    static int month(double date);
    static int week(double date);
    static int weekday(double date);
    static int nthWeekday(double date);
    static int year(double date);
};
