/*
 * Checks the static helpers of QXData: digests, colour codes and images, upright redrawing of
 * photos, cache paths, the fetch of the user's data and the expansion of a class schedule into
 * lesson texts. Several of them depend on process-wide state, so tests set the screen size, the
 * stored token or the default time zone before calling. Only the user-data test talks to the
 * sample server. The schedule cases run as a parameterised suite, each in several device zones,
 * with long expected lists built from the standard calendar.
 */
#include "common/QXData.h"
#include "tests/support/AppTest.h"

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"

#include <chrono>
#include <cstdio>
#include <tuple>

using platform::Color;
using platform::Json;
using sampleserver::SampleReply;

namespace {

class QXDataTest : public AppTest {
protected:
    // The same store that getUserInfo() reads the token from and writes its result to, so tests
    // can set up and inspect both sides here.
    platform::UserDefaults& defaults = platform::UserDefaults::standardUserDefaults();
};

// The last check passes the length 10 explicitly: 5 digits, the zero byte and 4 letters. Without
// it the string would already end at the zero byte and the check would prove nothing.
TEST_F(QXDataTest, Md5IsLowercaseHexOfTheUtf8Bytes)
{
    EXPECT_EQ(QXData::md5Str(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(QXData::md5Str("12345"), "827ccb0eea8a706c4c34a16891f84e7b");
    EXPECT_EQ(QXData::md5Str("中"), "aed1dfbc31703955e64806b799b67645");
    // Up to the first zero byte, as the chat password is built from a C string.
    EXPECT_EQ(QXData::md5Str(std::string("12345\0tail", 10)), QXData::md5Str("12345"));
}

TEST_F(QXDataTest, ColourCodesReadTheFirstSixCharactersInEitherCase)
{
    struct Case {
        const char* code;
        Color expected;
    };
    // The code is read in pairs: "#24C3B" splits into "#2", "4C" and "3B", giving 02, 4C and 3B,
    // and the last two characters of "198985EE" are ignored. readBStr() must give the same colour
    // at half opacity.
    for (const auto& c : {Case{"24C3BE", Color::rgb255(0x24, 0xC3, 0xBE)}, Case{"24c3be", Color::rgb255(0x24, 0xC3, 0xBE)},
                          Case{"FFFFFF", Color::rgb255(255, 255, 255)}, Case{"198985EE", Color::rgb255(0x19, 0x89, 0x85)},
                          // Not hexadecimal digits count 0: a leading "#" shifts the code.
                          Case{"#24C3B", Color::rgb255(0x02, 0x4C, 0x3B)}, Case{"zz0000", Color::rgb255(0, 0, 0)}}) {
        EXPECT_EQ(QXData::readStr(c.code), c.expected) << c.code;
        EXPECT_EQ(QXData::readBStr(c.code), c.expected.withAlpha(0.5)) << c.code;
    }
}

TEST_F(QXDataTest, ColourImagesSpanTheScreenWidth)
{
    // A width of 320 is set first because the image takes its width from the screen. The pixel at
    // 319, 63 is the far corner, so the fill must reach both edges and keep its alpha.
    platform::Screen::main().setSize({320, 568});
    auto image = QXData::colorImage(Color::blackColor().withAlpha(0.15));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{320, 64}));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelAt(319, 63), Color::blackColor().withAlpha(0.15));
}

std::shared_ptr<platform::Image> twoByThree(platform::ImageOrientation orientation)
{
    // Stored pixels 2 wide and 3 high; each pixel's red channel is its index.
    std::vector<uint8_t> pixels;
    // Reds run 0, 40, 80 up to 200, spaced widely enough for redIndex() to recover the index by
    // rounding.
    for (int i = 0; i < 6; ++i)
        pixels.insert(pixels.end(), {uint8_t(i * 40), 0, 0, 255});
    return platform::Image::create(2, 3, 1, orientation, pixels);
}

// The channel is a fraction of 1: pixel 3 is stored as 120, reads as about 0.47, and 0.47 * 255 /
// 40 rounds back to 3.
int redIndex(const platform::Image& image, int x, int y) { return static_cast<int>(std::lround(image.pixelAt(x, y).red * 255 / 40)); }

TEST_F(QXDataTest, FixOrientationRedrawsEveryOrientationUpright)
{
    using O = platform::ImageOrientation;
    struct Case {
        O orientation;
        int width, height;
        // The stored rows are 0 1, 2 3 and 4 5. For Right, the left column read from the bottom up
        // becomes the top row, 4 2 0, and the right column the second, 5 3 1, so width and height
        // swap.
        std::vector<int> rowMajor; // stored pixel index at each upright position
    };
    const std::vector<Case> cases{
        {O::Down, 2, 3, {5, 4, 3, 2, 1, 0}},
        {O::UpMirrored, 2, 3, {1, 0, 3, 2, 5, 4}},
        {O::DownMirrored, 2, 3, {4, 5, 2, 3, 0, 1}},
        // A phone held upright takes its pictures in orientation "right".
        {O::Right, 3, 2, {4, 2, 0, 5, 3, 1}},
        {O::Left, 3, 2, {1, 3, 5, 0, 2, 4}},
        {O::LeftMirrored, 3, 2, {0, 2, 4, 1, 3, 5}},
        {O::RightMirrored, 3, 2, {5, 3, 1, 4, 2, 0}},
    };
    for (const auto& c : cases) {
        auto source = twoByThree(c.orientation);
        auto upright = QXData::fixOrientation(source);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), O::Up);
        EXPECT_EQ(upright->size(), source->size()) << "the size it was shown at";
        // The pixel dimensions are asserted before the loop so that it never reads outside the
        // image.
        ASSERT_EQ(upright->pixelWidth(), c.width);
        ASSERT_EQ(upright->pixelHeight(), c.height);
        std::vector<int> seen;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                seen.push_back(redIndex(*upright, x, y));
        EXPECT_EQ(seen, c.rowMajor) << static_cast<int>(c.orientation);
    }
    auto up = twoByThree(O::Up);
    // Compares pointers: the same image object is returned, with no redraw. That is why Up is not
    // in the table above.
    EXPECT_EQ(QXData::fixOrientation(up), up) << "an upright image comes back unchanged";
}

TEST_F(QXDataTest, CachePathsLiveUnderTheHomeCaches)
{
    EXPECT_EQ(QXData::fileVideoPath("a.mp4"), platform::Paths::caches() + "/VIDEO/a.mp4");
    EXPECT_FALSE(platform::FileManager::directoryExists(QXData::fileGup())) << "the video folder is not created here";
    // The name ignores its argument, so there is a single head picture: what is stored under "x"
    // is found as "y" and read back as "z". The steps below rely on that and on their order, from
    // absent through stored and read to removed.
    EXPECT_EQ(QXData::picturesName("anything"), "head.jpg");
    EXPECT_TRUE(platform::FileManager::directoryExists(QXData::picturesPath()));
    EXPECT_FALSE(QXData::judge("x"));
    ASSERT_TRUE(QXData::addYuPanAndDiZhi(twoByThree(platform::ImageOrientation::Up), "x"));
    EXPECT_TRUE(QXData::judge("y"));
    auto read = QXData::duQuTuPian("z");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixelWidth(), 2);
    EXPECT_TRUE(QXData::RemoveArrPictures());
    EXPECT_FALSE(platform::FileManager::fileExists(platform::Paths::caches() + "/HeadImage/head.jpg"));
    EXPECT_EQ(QXData::imgUrl80("http://i/a"), "http://i/a.80-80.jpg");
}

TEST_F(QXDataTest, GetUserInfoStoresTheUserDictionaryOnlyOnSuccess)
{
    // Logged out before the first run: no token at all, no request.
    QXData::getUserInfo();
    // The predicate never holds, so this just runs the loop for a short while. The absence of a
    // request cannot be waited for directly.
    runUntil([] { return false; }, 0.05);
    EXPECT_TRUE(server().server().requests().empty());

    defaults.setString("accessToken", "tok&1");
    server().server().setReply("GET", "/wapi/user/userInfo",
                               SampleReply::json({{"errcode", 0}, {"message", ""}, {"data", {{"name", "张三"}, {"coin", 12}}}}));
    QXData::getUserInfo();
    // The reply is stored from the main loop, so the key appears only while the loop runs. Only
    // the data object is kept, without the errcode around it.
    ASSERT_TRUE(runUntil([&] { return defaults.objectForKey("QX_userinfo").has_value(); }));
    EXPECT_EQ(defaults.dictionaryForKey("QX_userinfo")["name"], "张三");
    EXPECT_EQ(server().server().requests().at(0).query, "accessToken=tok%261");

    // Refusals, failures and wrong shapes leave the stored dictionary alone.
    for (const SampleReply& reply : {SampleReply::json({{"errcode", 1}, {"message", "未登录"}}),
                                     SampleReply::text("<html></html>", 502, "text/html"),
                                     SampleReply::json({{"errcode", 0}, {"message", ""}, {"data", "oops"}})}) {
        // The log is cleared so that the count of 1 below means this round's request and not an
        // earlier one.
        server().server().clearLog();
        server().server().setReply("GET", "/wapi/user/userInfo", reply);
        QXData::getUserInfo();
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
        // The request reaching the server does not mean that the app has handled the reply. The
        // extra turns give a wrong write time to happen before the stored name is checked.
        runUntil([] { return false; }, 0.1);
        EXPECT_EQ(defaults.dictionaryForKey("QX_userinfo")["name"], "张三");
    }

    // Logged out later: an empty token still asks, and the refusal changes nothing.
    defaults.setString("accessToken", "");
    server().server().clearLog();
    QXData::getUserInfo();
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    EXPECT_EQ(server().server().requests().at(0).query, "accessToken=");
}

// One schedule as the server words it: day is "first到last", week lists weekday characters
// separated by 、, and time is "start至end". The lessons are the full expected texts in date order,
// empty when the schedule yields none.
struct LessonCase {
    const char* name;
    const char* day;
    const char* week;
    const char* time;
    std::vector<std::string> lessons;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LessonCase. It makes a failing parameter print as its name.
void PrintTo(const LessonCase& c, std::ostream* out) { *out << c.name; }

// Every day from the first, for the count of days, written as a lesson of all seven weekdays:
// worked out with the standard calendar, not with the code under test.
std::vector<std::string> everyDay(std::chrono::year_month_day first, int days, const std::string& time,
                                  const std::string& detail)
{
    // Indexed by c_encoding(), which counts from Sunday as 0, hence 天 first.
    static const char* names[] = {"天", "一", "二", "三", "四", "五", "六"};
    std::vector<std::string> lessons;
    // Steps in whole calendar days without any time zone, so a clock change can neither skip nor
    // repeat a date. From 10 March 2016 the first text is "2016年03月10日 星期四", a line break, then
    // the time, two spaces and the detail.
    for (std::chrono::sys_days day = first; lessons.size() < static_cast<size_t>(days); day += std::chrono::days(1)) {
        const std::chrono::year_month_day ymd(day);
        char date[64];
        std::snprintf(date, sizeof date, "%04d年%02u月%02u日", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()));
        lessons.push_back(std::string(date) + " 星期" + names[std::chrono::weekday(day).c_encoding()] + "\n" + time + "  " + detail);
    }
    return lessons;
}

// Lesson days are calendar days in Shanghai whatever the device's zone.
class QXDataLessons : public QXDataTest, public ::testing::WithParamInterface<std::tuple<LessonCase, const char*>> {};

TEST_P(QXDataLessons, ExpandTheScheduleIntoLessonTexts)
{
    const auto& [c, zone] = GetParam();
    // Asserted because an unknown zone name would leave the case running in another zone and
    // passing for the wrong reason.
    ASSERT_TRUE(platform::TimeZone::setDefault(zone));
    EXPECT_EQ(QXData::calculationOfClassDayWeekTime(c.day, c.week, c.time), c.lessons) << c.name << " in " << zone;
}

using namespace std::chrono_literals;

// Combine() runs each of the 14 schedules in all 3 zones, 42 tests. Both end dates count, and
// minutes are end minus start with the sign kept: 18:00至17:30 gives -30, while a time without 至
// gives 0 and is printed as it stands. 31 December 2018 is a Monday in ISO week 1 of 2019, so
// formatting with the week-based year would print 2019. The everyDay() counts include both ends:
// 22 days of March and 5 of April make 27. A range without 到, a reversed one or unreadable dates
// yield no lessons.
INSTANTIATE_TEST_SUITE_P(Schedules, QXDataLessons, ::testing::Combine(::testing::Values(
    LessonCase{"mon-wed", "2016-05-02到2016-05-15", "一、三", "19:00至20:30",
               {"2016年05月02日 星期一\n19:00至20:30  共90分钟", "2016年05月04日 星期三\n19:00至20:30  共90分钟",
                "2016年05月09日 星期一\n19:00至20:30  共90分钟", "2016年05月11日 星期三\n19:00至20:30  共90分钟"}},
    LessonCase{"mon-wed-fri", "2016-05-09到2016-05-15", "一、三、五", "09:00至10:30",
               {"2016年05月09日 星期一\n09:00至10:30  共90分钟", "2016年05月11日 星期三\n09:00至10:30  共90分钟",
                "2016年05月13日 星期五\n09:00至10:30  共90分钟"}},
    LessonCase{"one day of its weekday", "2016-05-02到2016-05-02", "一", "09:00至09:00", {"2016年05月02日 星期一\n09:00至09:00  共0分钟"}},
    LessonCase{"one day of another weekday", "2016-05-02到2016-05-02", "二", "09:00至09:00", {}},
    LessonCase{"sundays", "2016-05-01到2016-05-15", "天", "18:00至17:30",
               {"2016年05月01日 星期天\n18:00至17:30  共-30分钟", "2016年05月08日 星期天\n18:00至17:30  共-30分钟",
                "2016年05月15日 星期天\n18:00至17:30  共-30分钟"}},
    LessonCase{"new year's eve keeps its year", "2015-12-31到2016-01-01", "四、五", "08:00至09:00",
               {"2015年12月31日 星期四\n08:00至09:00  共60分钟", "2016年01月01日 星期五\n08:00至09:00  共60分钟"}},
    LessonCase{"year end keeps the calendar year", "2018-12-30到2019-01-01", "一、二", "08:00至09:00",
               {"2018年12月31日 星期一\n08:00至09:00  共60分钟", "2019年01月01日 星期二\n08:00至09:00  共60分钟"}},
    // New York springs forward on 13 March, Sydney falls back on 3 April; Shanghai itself kept
    // summer time from 15 April to 16 September 1990.
    LessonCase{"over the devices' clock changes", "2016-03-10到2016-04-05", "一、二、三、四、五、六、天", "08:00至09:00",
               everyDay(2016y / 3 / 10, 27, "08:00至09:00", "共60分钟")},
    LessonCase{"over Shanghai's own clock changes", "1990-04-10到1990-09-20", "一、二、三、四、五、六、天", "08:00至09:00",
               everyDay(1990y / 4 / 10, 164, "08:00至09:00", "共60分钟")},
    LessonCase{"bad time range", "2016-05-09到2016-05-09", "一", "09:00", {"2016年05月09日 星期一\n09:00  共0分钟"}},
    LessonCase{"end before start", "2016-05-15到2016-05-09", "一、二、三、四、五、六、天", "09:00至10:00", {}},
    LessonCase{"no matching weekday", "2016-05-09到2016-05-10", "六", "09:00至10:00", {}},
    LessonCase{"single-day schedule", "2016-05-09", "", "09:00至10:00", {}},
    LessonCase{"unreadable dates", "明天到后天", "一", "09:00至10:00", {}}),
    ::testing::Values("Asia/Shanghai", "Australia/Sydney", "America/New_York")));

TEST_F(QXDataTest, WeekdayIsReckonedInShanghai)
{
    // 2016-05-08 20:00 UTC is Monday 04:00 in Shanghai, still Sunday in London.
    platform::TimeZone::setDefault("Europe/London");
    EXPECT_EQ(QXData::weekdayStringFromDate(1462737600), "一");
    // Six hours earlier it is Sunday 22:00 in Shanghai. Both moments fall on Sunday in London, so
    // using the device's zone would fail the check before this one.
    EXPECT_EQ(QXData::weekdayStringFromDate(1462737600 - 6 * 3600), "天");
}

} // namespace
