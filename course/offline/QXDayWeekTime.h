#pragma once

#include <array>
#include <string>
#include <vector>

// The schedule of an offline course, an activity or an appointment as three texts, always handed
// on together: the day ("2016-05-02到2016-05-15", or one date), the weekdays ("一、三", empty for
// one date) and the daily time ("19:00至20:30"). Dates are "yyyy-MM-dd", times "HH:mm"; the
// separators 到, 至 and 、 stand with no spaces around them.
struct QXDayWeekTime {
    std::string day;
    std::string week;
    std::string time;

    static QXDayWeekTime course(const std::string& startDay, const std::string& endDay, const std::string& week,
                                const std::string& startTime, const std::string& endTime);
    static QXDayWeekTime singleDay(const std::string& day, const std::string& startTime, const std::string& endTime);

    // Monday to Saturday, then Sunday: "一" .. "六", "天".
    static const std::array<std::string, 7>& weekdayNames();
    // The names ticked, in that order, joined by "、"; empty when none is.
    static std::string joinWeek(const std::array<bool, 7>& ticked);
    // Which names the text holds as whole parts between "、"; other parts tick nothing.
    static std::array<bool, 7> splitWeek(const std::string& week);

    bool operator==(const QXDayWeekTime&) const = default;
};
