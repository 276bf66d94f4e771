/*
 * Builds the three schedule texts and takes the weekday text apart again. joinWeek and splitWeek
 * both index weekdayNames, so position 0 is Monday in either direction and a joined text splits
 * back into the same ticks.
 */
#include "course/offline/QXDayWeekTime.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Text.h"

#include <algorithm>

QXDayWeekTime QXDayWeekTime::course(const std::string& startDay, const std::string& endDay, const std::string& week,
                                    const std::string& startTime, const std::string& endTime)
{
    return {platform::format("%@到%@", startDay, endDay), week, platform::format("%@至%@", startTime, endTime)};
}

QXDayWeekTime QXDayWeekTime::singleDay(const std::string& day, const std::string& startTime, const std::string& endTime)
{
    return {day, "", platform::format("%@至%@", startTime, endTime)};
}

const std::array<std::string, 7>& QXDayWeekTime::weekdayNames()
{
    static const std::array<std::string, 7> names{"一", "二", "三", "四", "五", "六", "天"};
    return names;
}

std::string QXDayWeekTime::joinWeek(const std::array<bool, 7>& ticked)
{
    std::string week;
    for (size_t i = 0; i < ticked.size(); ++i) {
        // The separator goes in once a name is already there: ticks at 0 and 2 give "一、三", with no
        // "、" at either end.
        if (ticked[i])
            week += (week.empty() ? "" : "、") + weekdayNames()[i];
    }
    return week;
}

std::array<bool, 7> QXDayWeekTime::splitWeek(const std::string& week)
{
    const auto parts = platform::split(week, "、");
    std::array<bool, 7> ticked{};
    // Looks up names rather than positions, so "三、一" ticks the same two days as "一、三".
    for (size_t i = 0; i < ticked.size(); ++i)
        ticked[i] = std::find(parts.begin(), parts.end(), weekdayNames()[i]) != parts.end();
    return ticked;
}
