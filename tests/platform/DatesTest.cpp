/*
 * Checks zones, formatting, parsing and calendar arithmetic against fixed instants and literal
 * texts, so a mistake shared with ICU can't hide. A formatter or calendar made without a zone
 * works in the device's zone, which the fixture sets to Shanghai before each test and resets
 * afterwards. Shanghai's constant offset keeps the expected values simple, while New York supplies
 * the cases where the date differs or a day lasts 23 hours.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include "tests/platform/ScopedEnvironment.h"

#include <gtest/gtest.h>

using platform::Calendar;
using platform::DateFormatter;
using platform::TimeZone;

namespace {

// Reference instants, worked out independently of ICU.
constexpr double kMay9Shanghai = 1462723200;        // 2016-05-09 00:00 +08:00, a Monday
// Midnight plus 15 * 3600 + 5 * 60 + 7 = 54307 seconds.
constexpr double kMay9AfternoonShanghai = 1462777507; // 2016-05-09 15:05:07 +08:00
// A Monday whose week counts as the first of 2019, so the calendar year and the week's year
// differ.
constexpr double kDec31NoonShanghai = 1546228800;   // 2018-12-31 12:00 +08:00
constexpr double kMay9EarlyShanghai = 1462737600;   // 2016-05-09 04:00 +08:00 = 2016-05-08 16:00 in New York
constexpr double kBeforeDstNewYork = 1457802000;    // 2016-03-12 12:00 EST
// 82800 seconds after the noon before: 23 hours, not 24.
constexpr double kAfterDstNewYork = 1457884800;     // 2016-03-13 12:00 EDT

class DatesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai")); }
    void TearDown() override { TimeZone::resetDefault(); }
};

// A refused name returns false and leaves the earlier zone in force. Offsets are in seconds,
// positive to the east, and depend on the date as well as the name.
TEST_F(DatesTest, DeviceZoneIsSettableAndRefusesUnknownNames)
{
    EXPECT_EQ(TimeZone::defaultName(), "Asia/Shanghai");
    EXPECT_FALSE(TimeZone::setDefault("Mars/Olympus"));
    EXPECT_FALSE(TimeZone::setDefault(""));
    EXPECT_EQ(TimeZone::defaultName(), "Asia/Shanghai");
    EXPECT_EQ(TimeZone::secondsFromGMT("Asia/Shanghai", kMay9Shanghai), 8 * 3600);
    EXPECT_EQ(TimeZone::secondsFromGMT("America/New_York", kBeforeDstNewYork), -5 * 3600);
    EXPECT_EQ(TimeZone::secondsFromGMT("America/New_York", kAfterDstNewYork), -4 * 3600);
}

TEST_F(DatesTest, DeviceZoneDefaultsToTheEnvironment)
{
    ScopedEnvironment environment;
    environment.set("TZ", "America/New_York");
    // SetUp has set a zone explicitly, so it must be dropped before TZ can count; the same goes
    // after TZ changes again below.
    TimeZone::resetDefault();
    EXPECT_EQ(TimeZone::defaultName(), "America/New_York");
    // TZ may carry a leading colon, which is not part of the zone's name.
    environment.set("TZ", ":Europe/Berlin");
    TimeZone::resetDefault();
    EXPECT_EQ(TimeZone::defaultName(), "Europe/Berlin");
}

TEST_F(DatesTest, FormatsTheAppsPatternsInTheDeviceZone)
{
    const struct {
        std::string pattern;
        std::string expected;
    } cases[] = {
        {"yyyy-MM-dd", "2016-05-09"},
        {"HH:mm", "15:05"},
        {"yyyy年MM月dd日", "2016年05月09日"},
        {"yyyyMMddHHmmss", "20160509150507"},
        {"MM-dd HH:mm", "05-09 15:05"},
        {"yyyy-MM-dd HH:mm", "2016-05-09 15:05"},
        {"ah:mm", "下午3:05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormatter(c.pattern).format(kMay9AfternoonShanghai), c.expected) << c.pattern;
}

// The zone is settled when the formatter is made. Changing the device's zone later affects new
// formatters only, and a copy keeps the zone of its source.
TEST_F(DatesTest, FormatterKeepsTheZoneItWasMadeWith)
{
    const DateFormatter shanghai("yyyy-MM-dd HH:mm");
    const DateFormatter newYork("yyyy-MM-dd HH:mm", "America/New_York");
    ASSERT_TRUE(TimeZone::setDefault("UTC"));
    EXPECT_EQ(shanghai.format(kMay9EarlyShanghai), "2016-05-09 04:00");
    EXPECT_EQ(newYork.format(kMay9EarlyShanghai), "2016-05-08 16:00");
    // 04:00 at +08:00 is 20:00 UTC on the day before.
    EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm").format(kMay9EarlyShanghai), "2016-05-08 20:00");
    const DateFormatter copy = newYork;
    EXPECT_EQ(copy.format(kMay9EarlyShanghai), "2016-05-08 16:00");
}

TEST_F(DatesTest, ParsingIsStrict)
{
    const DateFormatter day("yyyy-MM-dd");
    EXPECT_EQ(day.parse("2016-05-09"), kMay9Shanghai);
    // Each text breaks one rule: a letter for a digit, text after the date, month 13, a day
    // February lacks, no text, text before the date, the wrong separator. Dates out of range are
    // refused here, whereas dateFromComponents rolls them over.
    for (const std::string bad : {"2016-5-x", "2016-05-09 10:00", "2016-13-01", "2016-02-30", "", "x2016-05-09", "2016/05/09"})
        EXPECT_EQ(day.parse(bad), std::nullopt) << bad;
    EXPECT_EQ(DateFormatter("yyyyMMddHHmmss").parse("20160509150507"), kMay9AfternoonShanghai);
    EXPECT_EQ(DateFormatter("yyyy年MM月dd日").parse("2016年05月09日"), kMay9Shanghai);
}

// With no date in the pattern, both times land on the same day, so their difference is purely one
// of clock time: 23:30 less 00:01 is 23 hours 29 minutes.
TEST_F(DatesTest, TimeOnlyPatternsParseToComparableDates)
{
    const DateFormatter time("HH:mm");
    const auto early = time.parse("00:01");
    const auto late = time.parse("23:30");
    // Stops the test here, since an empty optional must not be dereferenced below.
    ASSERT_TRUE(early && late);
    EXPECT_EQ(*late - *early, (23 * 60 + 29) * 60);
    EXPECT_EQ(time.format(*early), "00:01");
    // HH runs from 00 to 23, so 24:00 is refused, not read as the next midnight.
    EXPECT_EQ(time.parse("24:00"), std::nullopt);
}

// In a pattern, yyyy is the calendar year and YYYY the year that the week belongs to. The two
// differ only around New Year, so a mix-up goes unnoticed on most dates.
TEST_F(DatesTest, CalendarYearIsNotTheWeekYearOnTheLastDayOfTheYear)
{
    EXPECT_EQ(DateFormatter("yyyy-MM-dd").format(kDec31NoonShanghai), "2018-12-31");
    EXPECT_EQ(DateFormatter("YYYY").format(kDec31NoonShanghai), "2019");
    const auto parts = Calendar().components(kDec31NoonShanghai);
    EXPECT_EQ(parts.year, 2018);
    EXPECT_EQ(parts.yearForWeekOfYear, 2019);
    EXPECT_EQ(parts.weekOfYear, 1);
}

TEST_F(DatesTest, WeekdayAndComponentsDependOnTheCalendarsZone)
{
    const Calendar shanghai;
    const Calendar newYork("America/New_York");
    // Weekdays count from Sunday as 1.
    EXPECT_EQ(shanghai.weekday(kMay9EarlyShanghai), 2); // Monday
    EXPECT_EQ(newYork.weekday(kMay9EarlyShanghai), 1);  // still Sunday there
    const auto parts = newYork.components(kMay9EarlyShanghai);
    // Compared as one list, so a failure prints every field together.
    EXPECT_EQ((std::vector<int>{parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second, parts.weekday}),
              (std::vector<int>{2016, 5, 8, 16, 0, 0, 1}));
}

TEST_F(DatesTest, DatesFromComponentsRoundTripAndRollOver)
{
    const Calendar calendar;
    EXPECT_EQ(calendar.dateFromComponents({.year = 2016, .month = 5, .day = 9, .hour = 15, .minute = 5, .second = 7}),
              kMay9AfternoonShanghai);
    // Month 13 of 2015 is January 2016, and day 40 of January is 40 - 31 = 9 February.
    const auto rolled = calendar.dateFromComponents({.year = 2015, .month = 13, .day = 40});
    ASSERT_TRUE(rolled);
    const auto parts = calendar.components(*rolled);
    EXPECT_EQ((std::vector<int>{parts.year, parts.month, parts.day}), (std::vector<int>{2016, 2, 9}));
}

TEST_F(DatesTest, StartOfDayAndCalendarDaySteps)
{
    const Calendar shanghai;
    EXPECT_EQ(shanghai.startOfDay(kMay9AfternoonShanghai), kMay9Shanghai);
    // Midnight is already the start of its day and must not move back to the day before.
    EXPECT_EQ(shanghai.startOfDay(kMay9Shanghai), kMay9Shanghai);
    // Plain multiples of 86400 hold because Shanghai has no clock change in these weeks.
    EXPECT_EQ(shanghai.dateByAddingDays(kMay9Shanghai, 7), kMay9Shanghai + 7 * 86400);
    EXPECT_EQ(shanghai.dateByAddingDays(kMay9Shanghai, -9), kMay9Shanghai - 9 * 86400);
    // The extra 100 seconds don't make another day. The count is signed: a second date before the
    // first gives a negative number.
    EXPECT_EQ(shanghai.daysBetween(kMay9Shanghai, kMay9Shanghai + 3 * 86400 + 100), 3);
    EXPECT_EQ(shanghai.daysBetween(kMay9Shanghai, kMay9Shanghai - 86400), -1);

    // A calendar day across the spring change keeps noon at noon: 23 hours pass.
    const Calendar newYork("America/New_York");
    EXPECT_EQ(newYork.dateByAddingDays(kBeforeDstNewYork, 1), kAfterDstNewYork);
    // Only 23 hours lie between the two noons, so dividing elapsed seconds by 86400 would give 0.
    EXPECT_EQ(newYork.daysBetween(kBeforeDstNewYork, kAfterDstNewYork), 1);
}

TEST_F(DatesTest, MonthsHaveTheirGregorianLengthInTheCalendarsZone)
{
    const Calendar shanghai;
    // 2000 and 2100 are the century cases: 2000 divides by 400 and is a leap year, 2100 doesn't
    // and isn't.
    const struct {
        int year;
        int month;
        int days;
    } months[] = {{2024, 2, 29}, {2023, 2, 28}, {2000, 2, 29}, {2100, 2, 28}, {2016, 4, 30}, {2016, 12, 31}, {2017, 1, 31}};
    for (const auto& m : months) {
        // The last day at 23:00 is the sharpest choice: reckoned in a zone even one hour further
        // east, it would fall in the next month.
        const auto lastDay = shanghai.dateFromComponents({.year = m.year, .month = m.month, .day = m.days, .hour = 23});
        ASSERT_TRUE(lastDay);
        EXPECT_EQ(shanghai.daysInMonth(*lastDay), m.days) << m.year << "-" << m.month;
    }
    // Early on 1 March in Shanghai is still 29 February in New York.
    const auto march1 = shanghai.dateFromComponents({.year = 2024, .month = 3, .day = 1, .hour = 5});
    ASSERT_TRUE(march1);
    EXPECT_EQ(shanghai.daysInMonth(*march1), 31);
    // 05:00 in Shanghai is 21:00 UTC the day before, which is 16:00 in New York.
    EXPECT_EQ(Calendar("America/New_York").daysInMonth(*march1), 29);
}

} // namespace
