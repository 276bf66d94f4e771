/*
 * Checks the texts shown for message times and the floor between two message sounds, all against a
 * clock the tests set themselves. Most dates are built by at() relative to kNoon, so they hold
 * only while the clock stands there; two tests move it. The expected strings also depend on the
 * device's zone and, for the chat time text, on the locale's 12 or 24 hour clock.
 */
#include "tests/support/AppTest.h"

#include "chat/MessageAlerts.h"
#include "chat/NSDateCategory.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"

namespace {

// 15 November 2023 12:00 in Shanghai, the device's zone in every app test.
constexpr double kNoon = 1700020800.0;

class TimeTextsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setDate(kNoon);
    }
    // Counts from midnight of the fixed day with days of 86400 seconds. For example, at(-1, 23,
    // 30) is midnight minus 24 hours plus 23.5 hours, so half an hour before today began.
    static double at(int dayOffset, int hour, int minute)
    {
        return platform::Calendar().startOfDay(kNoon) + dayOffset * 86400.0 + hour * 3600.0 + minute * 60.0;
    }
};

} // namespace

TEST_F(TimeTextsTest, TimestampsAboveOnePointFourETwelveAreMilliseconds)
{
    // A large value is divided by 1000, so 1.5e12 gives 1.5e9, while 1.5e9 is taken as seconds and
    // comes back unchanged.
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1.5e12), 1.5e9);
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1.5e9), 1.5e9);
    EXPECT_EQ(NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(1.4e11), 1.4e11) << "the boundary is seconds";
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(1500000000000LL), NSDateCategory::formattedTimeFromTimeInterval(1500000000LL));
    // 14 July 2017, 10:40 in Shanghai: long ago, so month and day.
    EXPECT_EQ(NSDateCategory::formattedTimeFromTimeInterval(1500000000000LL), "07-14 10:40");
    EXPECT_EQ(NSDateCategory::timeIntervalSince1970InMilliSecond(1.5e9), 1.5e12);
}

// The wording follows whole hours from today's midnight, truncated toward zero. 23:30 yesterday is
// -0.5 hours, which becomes 0 and reads as today; 10:00 yesterday is -14 and gets the word for
// yesterday; 24 hours on still shows a bare time, and 25 shows the date.
TEST_F(TimeTextsTest, TheChatTimeTextByHoursFromTodaysMidnightAndTheClock)
{
    struct Case {
        const char* what;
        double date;
        const char* clock24;
        const char* clock12;
    };
    const Case cases[] = {
        {"before dawn", at(0, 3, 0), "03:00", "凌晨 03:00"},
        {"this morning", at(0, 9, 5), "09:05", "上午 09:05"},
        {"this afternoon", at(0, 13, 30), "13:30", "下午 01:30"},
        {"this evening", at(0, 20, 0), "20:00", "晚上 08:00"},
        {"23:30 yesterday reads as today", at(-1, 23, 30), "23:30", "凌晨 11:30"},
        {"yesterday morning", at(-1, 10, 0), "昨天 10:00", "昨天 AM10:00"},
        {"two days ago", at(-2, 10, 0), "11-13 10:00", "11-13 10:00"},
        {"tomorrow at midnight, 24 hours on", at(1, 0, 0), "00:00", "晚上 12:00"},
        {"25 hours on", at(1, 1, 0), "11-16 01:00", "11-16 01:00"},
    };
    for (const Case& c : cases) {
        platform::Locale::setCurrentIdentifier("zh_CN");
        // The template "j" yields the locale's preferred hour format, and an 'a' in it stands for
        // the AM/PM marker. Both asserts make sure the locale switch took effect before a text is
        // compared.
        ASSERT_EQ(platform::DateFormatter::dateFormatFromTemplate("j").find('a'), std::string::npos);
        EXPECT_EQ(NSDateCategory::formattedTime(c.date), c.clock24) << c.what;
        platform::Locale::setCurrentIdentifier("en_US");
        ASSERT_NE(platform::DateFormatter::dateFormatFromTemplate("j").find('a'), std::string::npos);
        EXPECT_EQ(NSDateCategory::formattedTime(c.date), c.clock12) << c.what;
    }
}

TEST_F(TimeTextsTest, TodayStaysTodayAcrossTheYearsEnd)
{
    // 31 December 2023, 00:10 in Shanghai.
    setDate(1703952600.0);
    EXPECT_EQ(NSDateCategory::formattedTime(1703952600.0 - 300), "00:05");
    // The date is 24 hours and 10 minutes after midnight, truncated to 24, so it shows no date
    // although the year has changed.
    EXPECT_EQ(NSDateCategory::formattedTime(1703952600.0 + 86400), "00:10") << "1 January, 24 hours after midnight";
    // The difference is -5400 seconds, or -1.5 hours, which truncates to -1; rounding down would
    // give -2.
    EXPECT_EQ(NSDateCategory::hoursAfterDate(1703952600.0, 1703952600.0 + 5400), -1) << "truncated toward zero";
    EXPECT_EQ(NSDateCategory::hoursAfterDate(1703952600.0 + 5400, 1703952600.0), 1);
}

TEST_F(TimeTextsTest, TheLongerDescriptions)
{
    EXPECT_EQ(NSDateCategory::timeIntervalDescription(kNoon - 30), "刚刚");
    EXPECT_EQ(NSDateCategory::timeIntervalDescription(kNoon - 600), "10分钟前");
    EXPECT_EQ(NSDateCategory::formattedDateDescription(kNoon - 7200), "2小时前");
    // Eleven hours before noon is told as a time of today, whereas two hours before is still told
    // as hours ago.
    EXPECT_EQ(NSDateCategory::formattedDateDescription(at(0, 1, 0)), "今天 01:00");
    EXPECT_EQ(NSDateCategory::formattedDateDescription(at(-1, 8, 0)), "昨天 08:00");
    EXPECT_EQ(NSDateCategory::formattedDateDescription(at(-3, 8, 0)), "2023-11-12 08:00");
    EXPECT_TRUE(NSDateCategory::isYesterday(at(-1, 23, 59)));
    EXPECT_TRUE(NSDateCategory::isTypicallyWorkday(kNoon)) << "a Wednesday";
    EXPECT_EQ(NSDateCategory::nearestHour(0), 12);
}

// New messages ring at most every three seconds; the clock corrected back a day is not three
// seconds too soon, or the sounds would stay off for that day.
TEST_F(TimeTextsTest, TheRingingFloorHoldsThreeSecondsAndADateSetBackDoesNotMuteIt)
{
    // Empty means nothing has rung yet, so the first call passes. The same variable goes into each
    // call and carries the time of the last sound.
    std::optional<double> last;
    EXPECT_TRUE(MessageAlerts::passSoundFloor(last, 3));
    advance(2.9);
    EXPECT_FALSE(MessageAlerts::passSoundFloor(last, 3));
    advance(0.2);
    // Now 3.1 seconds after the first sound but only 0.2 after the refused one: a refusal must not
    // restart the wait.
    EXPECT_TRUE(MessageAlerts::passSoundFloor(last, 3));
    setDate(kNoon - 86400);
    EXPECT_TRUE(MessageAlerts::passSoundFloor(last, 3));
    advance(1);
    EXPECT_FALSE(MessageAlerts::passSoundFloor(last, 3)) << "the floor holds from the new date on";
}
