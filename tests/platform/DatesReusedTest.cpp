/*
 * Holds DateFormatter and Calendar to the answers of ICU objects built anew for each question, so
 * that anything left over from an earlier use shows as a difference. The fresh... helpers are the
 * reference side: they build the ICU object, ask it once and drop it. The tests run the same dates
 * and patterns through the platform classes repeatedly, in mixed order, after failed parses, after
 * assignment and from several threads. The default zone and the current locale are process-wide,
 * so the fixture sets the zone before each test and resets it afterwards.
 */
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"

#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using platform::Calendar;
using platform::DateFormatter;
using platform::TimeZone;

namespace {

// Formatters and calendars are kept and reused behind the app's back; these compare what they
// give with ICU's, made afresh for every answer.

constexpr double kDates[] = {
    1462777507,  // 2016-05-09 15:05:07 +08:00
    1546228800,  // 2018-12-31 12:00 +08:00
    1457802000,  // 2016-03-12 12:00 EST, the day before New York's spring change
    1457884800,  // 2016-03-13 12:00 EDT
    0,           // 1970-01-01 00:00 UTC
    -86400 * 400, // 1968
};

// One formatter's settings, in the order in which DateFormatter's constructor takes them; the
// tables below fill it by position, so the field order matters.
struct Case {
    std::string pattern;
    std::string zone;
    std::string locale;
};

// Three pairs share a pattern and differ in one other field: "HH:mm" in its zone, "ah:mm" and
// "EEEE MMMM d" in their locale. A formatter reused on the strength of its pattern alone would
// give the wrong text for one of each pair.
const Case kCases[] = {
    {"yyyy-MM-dd", "Asia/Shanghai", "zh_CN"},
    {"HH:mm", "Asia/Shanghai", "zh_CN"},
    {"HH:mm", "America/New_York", "zh_CN"},
    {"yyyy年MM月dd日", "Asia/Shanghai", "zh_CN"},
    {"ah:mm", "Asia/Shanghai", "zh_CN"},
    {"ah:mm", "Asia/Shanghai", "en_US"},
    {"EEEE MMMM d", "Europe/Berlin", "de_DE"},
    {"EEEE MMMM d", "Europe/Berlin", "en_US"},
    {"YYYY-ww", "UTC", "zh_CN"},
    {"yyyy-MM-dd HH:mm:ss zzzz", "America/New_York", "en_US"},
};

// Builds the reference formatter. The calendar keyword added to the locale pins the Gregorian
// calendar whatever the locale prefers, and turning leniency off makes ICU refuse a field out of
// range, such as day 32, instead of rolling it over.
std::unique_ptr<icu::SimpleDateFormat> freshFormat(const Case& c)
{
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(c.pattern),
                                                          icu::Locale((c.locale + "@calendar=gregorian").c_str()), status);
    EXPECT_TRUE(U_SUCCESS(status)) << c.pattern;
    // adoptTimeZone takes ownership of the zone created here, so nothing else may delete it.
    format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(c.zone)));
    format->setLenient(false);
    return format;
}

// Dates are in seconds here and in milliseconds in ICU, hence the factor of 1000 on the way in and
// the division in freshParse on the way out.
std::string freshText(const Case& c, double date)
{
    icu::UnicodeString text;
    freshFormat(c)->format(date * 1000.0, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Reads the text with a fresh formatter and gives nullopt unless the whole of it was used. The
// returned date can't show a failure by itself, since 0 is also a real instant, so the parse
// position decides.
std::optional<double> freshParse(const Case& c, const std::string& text)
{
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
    icu::ParsePosition position(0);
    const UDate date = freshFormat(c)->parse(input, position);
    // Index and length both count UTF-16 units of the converted input, so they agree for Chinese
    // text too. Text left over after the pattern, as in "2016-05-09 10:00" for "yyyy-MM-dd",
    // leaves the index short of the length and counts as a failure.
    if (text.empty() || position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return date / 1000.0;
}

// Gives a calendar set to the date and used by nobody else. The zone passed to createInstance
// belongs to the calendar from then on. One status runs through both calls, so the check at the
// end covers them together.
std::unique_ptr<icu::Calendar> freshCalendar(const std::string& zone, double date)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)), icu::Locale("zh_CN@calendar=gregorian"), status));
    calendar->setTime(date * 1000.0, status);
    EXPECT_TRUE(U_SUCCESS(status)) << zone;
    return calendar;
}

// Makes a new calendar even for a single field, so that reading one field can't influence the
// next.
int freshField(const std::string& zone, double date, UCalendarDateFields which)
{
    UErrorCode status = U_ZERO_ERROR;
    return freshCalendar(zone, date)->get(which, status);
}

class DatesReusedTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai")); }
    void TearDown() override
    {
        TimeZone::resetDefault();
        platform::Locale::setCurrentIdentifier("");
    }
};

TEST_F(DatesReusedTest, ReusedFormattersWriteAndReadAsFreshOnes)
{
    // Twice over, every pattern between two uses of another, so that each answer comes from a
    // formatter that has been used before.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : kCases) {
            const DateFormatter formatter(c.pattern, c.zone, c.locale);
            for (double date : kDates) {
                const std::string text = formatter.format(date);
                EXPECT_EQ(text, freshText(c, date)) << c.pattern << " " << c.zone << " " << c.locale << " " << date;
                // The text is compared with a fresh parse, not with the date itself, because most
                // patterns drop something: "15:05" from "HH:mm" comes back as a time in 1970.
                EXPECT_EQ(formatter.parse(text), freshParse(c, text)) << c.pattern << " " << text;
                // A second formatter with the same settings, made while the first still exists,
                // has to agree with it.
                EXPECT_EQ(DateFormatter(c.pattern, c.zone, c.locale).format(date), text);
            }
        }
    }
}

TEST_F(DatesReusedTest, AFailedParseLeavesNothingForTheNext)
{
    const DateFormatter day("yyyy-MM-dd HH:mm");
    const DateFormatter time("HH:mm");
    // The pattern has no seconds, so the result is 15:05:00, seven seconds before the 15:05:07
    // used elsewhere.
    EXPECT_EQ(day.parse("2016-05-09 15:05"), 1462777500);
    // Two different failures follow: a day out of range, met after year and month were already
    // read, and a text that ends before the pattern does.
    EXPECT_EQ(day.parse("2016-05-32 15:05"), std::nullopt);
    EXPECT_EQ(day.parse("2016-05-09"), std::nullopt);
    // Fields the pattern lacks are 1970's, not those of the dates read before.
    EXPECT_EQ(time.parse("15:05"), freshParse({"HH:mm", "Asia/Shanghai", "zh_CN"}, "15:05"));
    // 15:05 at +08:00 is 07:05 UTC, so 7 * 3600 + 5 * 60 = 25500 seconds after the start of 1970.
    EXPECT_EQ(time.parse("15:05"), (15 - 8) * 3600 + 5 * 60);
    EXPECT_EQ(day.parse("2016-05-09 15:05"), 1462777500);
}

TEST_F(DatesReusedTest, AFormatterChangedAfterUseGivesItsNewFormat)
{
    constexpr double date = 1462777507;
    DateFormatter formatter("yyyy-MM-dd");
    EXPECT_EQ(formatter.format(date), "2016-05-09");
    // Assignment after use has to replace pattern and zone together. The instant is 07:05 UTC, and
    // New York is four hours behind in May, hence 03:05.
    formatter = DateFormatter("HH:mm", "America/New_York");
    EXPECT_EQ(formatter.format(date), "03:05");
    formatter = DateFormatter("ah:mm", "Asia/Shanghai", "en_US");
    EXPECT_EQ(formatter.format(date), "PM3:05");
    const DateFormatter copied = formatter;
    EXPECT_EQ(copied.format(date), freshText({"ah:mm", "Asia/Shanghai", "en_US"}, date));

    // The device's zone and locale as they are when a formatter is made, whatever was used before.
    EXPECT_EQ(DateFormatter("ah:mm").format(date), "下午3:05");
    platform::Locale::setCurrentIdentifier("en_US");
    ASSERT_TRUE(TimeZone::setDefault("Europe/Berlin"));
    EXPECT_EQ(DateFormatter("ah:mm").format(date), freshText({"ah:mm", "Europe/Berlin", "en_US"}, date));
    // Berlin is two hours ahead of UTC in May, so 07:05 UTC reads 9:05. The literal keeps the
    // check from resting on ICU alone.
    EXPECT_EQ(DateFormatter("ah:mm").format(date), "AM9:05");
}

TEST_F(DatesReusedTest, EachThreadFormatsWithFormattersOfItsOwn)
{
    const Case c{"yyyy-MM-dd HH:mm:ss zzzz", "America/New_York", "en_US"};
    const DateFormatter shared(c.pattern, c.zone, c.locale);
    std::vector<std::string> expected;
    for (double date : kDates)
        expected.push_back(freshText(c, date));
    // Sized before any thread starts, because each thread keeps a reference to its own element and
    // growing the outer vector would invalidate them. With one list per thread, the lists need no
    // lock.
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (auto& texts : seen) {
        threads.emplace_back([&shared, &texts] {
            for (int round = 0; round < 50; ++round) {
                for (double date : kDates)
                    texts.push_back(shared.format(date));
            }
        });
    }
    // The lists may be read only after every thread has been joined.
    for (auto& thread : threads)
        thread.join();
    for (const auto& texts : seen) {
        ASSERT_EQ(texts.size(), 50 * std::size(kDates));
        // Each round appends the dates in the same order, so the remainder finds the date: with
        // six dates, entry 7 is the second date of the second round.
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(texts[i], expected[i % std::size(kDates)]) << i;
    }
}

TEST_F(DatesReusedTest, ReusedCalendarsReckonAsFreshOnes)
{
    // Zones taken in turn, each reckoning after another that left its calendar elsewhere.
    for (int round = 0; round < 2; ++round) {
        for (const std::string zone : {"Asia/Shanghai", "America/New_York", "Europe/Berlin"}) {
            const Calendar calendar(zone);
            for (double date : kDates) {
                SCOPED_TRACE(zone + " " + std::to_string(date));
                EXPECT_EQ(calendar.weekday(date), freshField(zone, date, UCAL_DAY_OF_WEEK));
                const auto parts = calendar.components(date);
                // ICU counts months from 0 and components() from 1, hence the added 1.
                EXPECT_EQ((std::vector<int>{parts.year, parts.month, parts.day, parts.hour, parts.weekOfYear}),
                          (std::vector<int>{freshField(zone, date, UCAL_EXTENDED_YEAR), freshField(zone, date, UCAL_MONTH) + 1,
                                            freshField(zone, date, UCAL_DATE), freshField(zone, date, UCAL_HOUR_OF_DAY),
                                            freshField(zone, date, UCAL_WEEK_OF_YEAR)}));
                UErrorCode status = U_ZERO_ERROR;
                auto fresh = freshCalendar(zone, date);
                fresh->add(UCAL_DATE, 1, status);
                EXPECT_EQ(calendar.dateByAddingDays(date, 1), fresh->getTime(status) / 1000.0);
                EXPECT_EQ(calendar.daysInMonth(date), freshCalendar(zone, date)->getActualMaximum(UCAL_DATE, status));
                const double start = calendar.startOfDay(date);
                EXPECT_EQ(calendar.components(start).day, parts.day);
                EXPECT_EQ(calendar.components(start).hour, 0);
                // Days are counted by the calendar, not by elapsed time. From 12 March 2016 in New
                // York, 40 days take in the spring change and last 959 hours, which divided by 24
                // would give only 39 whole days.
                EXPECT_EQ(calendar.daysBetween(start, calendar.dateByAddingDays(start, 40)), 40);
                // Fields left set by the reckonings above never reach a date made from parts.
                EXPECT_EQ(calendar.dateFromComponents({.year = parts.year, .month = parts.month, .day = parts.day}), start);
            }
        }
    }
}

} // namespace
