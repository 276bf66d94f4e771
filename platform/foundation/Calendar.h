#pragma once

#include <optional>
#include <string>

namespace platform {

struct DateComponents {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;           // 1 = Sunday .. 7 = Saturday
    int weekOfYear = 0;        // by the locale's week rules
    int yearForWeekOfYear = 0; // the week's year: 31 Dec may belong to the next one
};

// The Gregorian calendar in one named zone (the device's when none is named). Dates are
// seconds since 1970.
class Calendar {
public:
    explicit Calendar(std::string timeZoneName = {}, std::string locale = "zh_CN");

    int weekday(double date) const;
    DateComponents components(double date) const;
    // From year, month, day, hour, minute and second; out-of-range values roll over into the
    // next field (month 13 is January of the next year). Nothing if the calendar refuses them.
    std::optional<double> dateFromComponents(const DateComponents& components) const;
    double startOfDay(double date) const;
    // Calendar days, so a day across a daylight-saving change keeps its wall-clock time.
    double dateByAddingDays(double date, int days) const;
    // Whole days from one date to another (negative when going back).
    int daysBetween(double from, double to) const;
    // The number of days of the month the date falls in (28 to 31).
    int daysInMonth(double date) const;

    const std::string& timeZoneName() const { return timeZoneName_; }

private:
    std::string timeZoneName_;
    std::string locale_;
};

} // namespace platform
