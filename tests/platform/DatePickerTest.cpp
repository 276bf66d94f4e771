/*
 * Tests a DatePicker set by code, turned with turnTo, and turned or tapped by a finger on its
 * wheels. The fixtures fix the default time zone and the main run loop's clock before creating the
 * picker, so instants in seconds since 1970 have known calendar values. The wheel tests add the
 * picker to a screen view, because a finger finds its target through the view tree. Results are
 * read back as the picker's date, as formatted text, as a view dump or as rendered pixels, and
 * listen() collects the dates reported by ValueChanged.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewDump.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// Reference instants in China Standard Time (+08:00), worked out by hand.
constexpr double kNewYear1990 = 631123200;       // 1990-01-01 00:00
constexpr double kMarch10Morning = 1710037800;   // 2024-03-10 10:30
// Adding or taking away whole multiples of 86400 seconds keeps the time at 10:30, as the offset is
// the same on all these days.
constexpr double kMarch9Morning = kMarch10Morning - 86400;
constexpr double kMarch20Morning = kMarch10Morning + 10 * 86400;

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Zone and clock must be set before the picker is created, since a new picker takes its
        // date from the clock.
        ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai"));
        RunLoop::main().setClock(std::make_shared<ManualClock>(kMarch10Morning));
        picker = std::make_shared<DatePicker>(Rect(0, 45, 375, 200));
    }
    void TearDown() override
    {
        // The default zone and the main run loop outlive the test, so both are put back for the
        // tests that run after it.
        TimeZone::resetDefault();
        RunLoop::main().setClock(std::make_shared<RealClock>());
    }

    std::shared_ptr<DatePicker> picker;
    std::vector<double> changes;
    // Collects the picker's date at each ValueChanged. Tests that count changes call this before
    // the first step that could send one.
    void listen()
    {
        picker->addTarget(nullptr, [this](Control& c) { changes.push_back(static_cast<DatePicker&>(c).date()); }, ValueChanged);
    }
};

TEST_F(DatePickerTest, StartsAtNowWithDateAndTimeWheelsAndNoBounds)
{
    EXPECT_EQ(picker->date(), kMarch10Morning);
    EXPECT_EQ(picker->datePickerMode(), DatePickerMode::DateAndTime);
    EXPECT_FALSE(picker->minimumDate());
    EXPECT_FALSE(picker->maximumDate());
}

// Every row is checked twice, once through setDate and once through turnTo, because both ways of
// moving the wheels must respect the bounds.
TEST_F(DatePickerTest, TheWheelsStopAtTheBounds)
{
    struct Case {
        const char* name;
        std::optional<double> minimum;
        std::optional<double> maximum;
        double set;
        double shown;
    };
    // In the crossed row the minimum is 20 March and the maximum 9 March. Applying the maximum
    // last would give 9 March; the expected 20 March means the minimum has the final say.
    const Case cases[] = {
        {"below the minimum gives the minimum", kMarch10Morning, std::nullopt, kNewYear1990, kMarch10Morning},
        {"above the minimum stays", kMarch10Morning, std::nullopt, kMarch20Morning, kMarch20Morning},
        {"above the maximum gives the maximum", std::nullopt, kMarch10Morning, kMarch20Morning, kMarch10Morning},
        {"between the bounds stays", kMarch9Morning, kMarch20Morning, kMarch10Morning, kMarch10Morning},
        {"crossed bounds: the minimum wins", kMarch20Morning, kMarch9Morning, kNewYear1990, kMarch20Morning},
    };
    for (const Case& c : cases) {
        auto p = std::make_shared<DatePicker>();
        p->setMinimumDate(c.minimum);
        p->setMaximumDate(c.maximum);
        p->setDate(c.set, true);
        EXPECT_EQ(p->date(), c.shown) << c.name;
        // Moves the date as far away as the bounds allow, so that turnTo has to reach the expected
        // date itself where it can. With a minimum of 9 March, for example, the picker waits there
        // before turning to 10 March.
        p->setDate(kMarch10Morning - 1000 * 86400);
        p->turnTo(c.set);
        EXPECT_EQ(p->date(), c.shown) << c.name << " (turned)";
    }
}

TEST_F(DatePickerTest, ANewMinimumMovesTheWheelsOntoIt)
{
    picker->setDate(kNewYear1990, true);
    picker->setMinimumDate(kMarch9Morning);
    EXPECT_EQ(picker->date(), kMarch9Morning);
    picker->setMinimumDate(std::nullopt);
    EXPECT_EQ(picker->date(), kMarch9Morning) << "dropping the bound leaves the wheels where they are";
    // Going back to 1990 proves the old minimum is really gone and not merely hidden.
    picker->setDate(kNewYear1990);
    EXPECT_EQ(picker->date(), kNewYear1990);
}

TEST_F(DatePickerTest, OnlyATurnThatMovesTheWheelsSendsValueChanged)
{
    listen();
    picker->setMinimumDate(kMarch10Morning);
    picker->setDate(kMarch20Morning);
    EXPECT_TRUE(changes.empty()) << "code sends nothing";

    // The result tells whether the picker accepted the turn, not whether the date moved. This turn
    // goes from 20 March to the minimum, 10 March, and reports it; the next one is accepted too
    // but changes nothing, so only one entry is expected.
    EXPECT_TRUE(picker->turnTo(kMarch9Morning)); // stops at the minimum
    EXPECT_TRUE(picker->turnTo(kMarch9Morning)); // already there
    EXPECT_EQ(changes, (std::vector<double>{kMarch10Morning}));

    picker->setEnabled(false);
    EXPECT_FALSE(picker->turnTo(kMarch20Morning));
    picker->setEnabled(true);
    picker->setUserInteractionEnabled(false);
    EXPECT_FALSE(picker->turnTo(kMarch20Morning));
    EXPECT_EQ(picker->date(), kMarch10Morning);
    EXPECT_EQ(changes, (std::vector<double>{kMarch10Morning})) << "an untouchable picker sends nothing";
}

TEST_F(DatePickerTest, TheDumpShowsTheWheelsInTheDeviceZone)
{
    picker->setDate(kNewYear1990);
    struct Case {
        DatePickerMode mode;
        const char* zone;
        const char* line;
    };
    // The same instant is used in every row. Midnight in Shanghai is 11:00 on the previous day in
    // New York, hence 1989-12-31; the zone is looked up when the dump is made, not when the date
    // is set.
    const Case cases[] = {
        {DatePickerMode::Date, "Asia/Shanghai", "DatePicker (0,45,375,200) date=1990-01-01\n"},
        {DatePickerMode::Date, "America/New_York", "DatePicker (0,45,375,200) date=1989-12-31\n"},
        {DatePickerMode::Time, "Asia/Shanghai", "DatePicker (0,45,375,200) time=00:00\n"},
        {DatePickerMode::DateAndTime, "Asia/Shanghai", "DatePicker (0,45,375,200) date=1990-01-01 00:00\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(TimeZone::setDefault(c.zone));
        picker->setDatePickerMode(c.mode);
        EXPECT_EQ(dumpViewTree(*picker), c.line) << c.zone;
    }
    ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai"));
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setMaximumDate(kMarch20Morning);
    picker->setMinimumDate(kNewYear1990);
    EXPECT_EQ(dumpViewTree(*picker), "DatePicker (0,45,375,200) date=1990-01-01 min=1990-01-01 max=2024-03-20\n");
    // The bounds follow the mode's format as well: the same minimum and maximum now show only
    // their times of day, although they lie on different days.
    picker->setDatePickerMode(DatePickerMode::Time);
    EXPECT_EQ(dumpViewTree(*picker), "DatePicker (0,45,375,200) time=00:00 min=00:00 max=10:30\n");
}

// The time wheels move hours and minutes on the picker's own day: a turn to any moment takes its
// time of day, and no turn leaves the day, so 23:59 is the latest and a minimum time holds.
TEST_F(DatePickerTest, TheTimeWheelsKeepTheirDay)
{
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setDate(kNewYear1990 + 30 * 60);     // 00:30
    // One minute past midnight on the picker's own day, so that a turn to 00:00 has something to
    // stop it.
    picker->setMinimumDate(kNewYear1990 + 60);   // 00:01
    struct Case {
        const char* name;
        double turnTo;
        const char* shown;
    };
    // The offsets start from 10:30: adding 13 hours 29 minutes gives 23:59, and taking away 10
    // hours 30 minutes gives 00:00, which the minimum raises to 00:01. The last row is 00:01 three
    // days later. The picker is not reset between rows, so a turn that changed the day would also
    // show in the rows after it.
    const Case cases[] = {
        {"a time of another day", kMarch10Morning, "10:30"},
        {"the last minute of the day", kMarch10Morning + 13 * 3600 + 29 * 60, "23:59"},
        {"midnight is below the minimum", kMarch10Morning - 10 * 3600 - 30 * 60, "00:01"},
        {"the minimum itself", kNewYear1990 + 60 + 86400 * 3, "00:01"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(picker->turnTo(c.turnTo));
        EXPECT_EQ(DateFormatter("HH:mm").format(picker->date()), c.shown) << c.name;
        EXPECT_EQ(DateFormatter("yyyy-MM-dd").format(picker->date()), "1990-01-01") << c.name;
    }
}

} // namespace

namespace {

// The picker as a sheet holds it: 200 high at y 45 of a 375-wide screen, so its middle row lies
// at y 145, a wheel's column a share of the width.
class DatePickerWheelsTest : public DatePickerTest {
protected:
    void SetUp() override
    {
        // The base fixture creates the picker, so it has to run before the picker can be added to
        // the screen.
        DatePickerTest::SetUp();
        screen->addSubview(picker);
    }
    // The point of the picker's own on the wheel's column, rows below its middle.
    Point onWheel(int wheel, double rows = 0) const
    {
        // Columns share the width equally, so the wheel count of the current mode decides where to
        // touch, and the mode must be set before calling this. With three wheels a column is 125
        // wide and wheel 1 has its centre at 187.5. The 100 is half the picker's height; a
        // negative row count gives a point above the middle.
        const double column = 375.0 / picker->numberOfWheels();
        return {column * (wheel + 0.5), 100 + rows * DatePicker::kRowHeight};
    }
    std::string shown() const { return DateFormatter("yyyy-MM-dd HH:mm").format(picker->date()); }

    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 0, 375, 300));
};

constexpr double kLeapJanuaryEnd = 1706674200; // 2024-01-31 12:10

TEST_F(DatePickerWheelsTest, AFingerTurnsTheWheelItLandsOnARowPer32PointsAndTheOthersStay)
{
    struct Case {
        const char* name;
        DatePickerMode mode;
        double from;
        int wheel;
        double upward;
        const char* shown;
    };
    // An upward drag moves to later values and a downward one, given as negative, to earlier ones.
    // Drags round to the nearest row: 15 points are under half of 32 and settle back, 17 take the
    // next row. A wheel that goes round leaves the others alone, so 31 minutes back from 10:30
    // gives 10:59, not 09:59. A day that the new month lacks becomes that month's last, 29
    // February in 2024.
    const Case cases[] = {
        {"two years on", DatePickerMode::Date, kNewYear1990, 0, 64, "1992-01-01 00:00"},
        {"a month back goes round to December of that year", DatePickerMode::Date, kNewYear1990, 1, -32,
         "1990-12-01 00:00"},
        {"a day back goes round to the month's last", DatePickerMode::Date, kNewYear1990, 2, -32, "1990-01-31 00:00"},
        {"short of half a row the wheel settles back", DatePickerMode::Date, kNewYear1990, 2, 15, "1990-01-01 00:00"},
        {"past half a row it takes the row", DatePickerMode::Date, kNewYear1990, 2, 17, "1990-01-02 00:00"},
        {"31 January turned to February is its last day", DatePickerMode::Date, kLeapJanuaryEnd, 1, 32,
         "2024-02-29 12:10"},
        {"the day keeps its time of day", DatePickerMode::Date, kLeapJanuaryEnd, 2, -32 * 30, "2024-01-01 12:10"},
        {"an hour back goes round on the same day", DatePickerMode::Time, kNewYear1990 + 30 * 60, 0, -32,
         "1990-01-01 23:30"},
        {"minutes go round without carrying into the hour", DatePickerMode::Time, kNewYear1990 + 30 * 60, 1, 32 * 30,
         "1990-01-01 00:00"},
        {"the date-and-time day wheel runs across months", DatePickerMode::DateAndTime, kMarch10Morning, 0, -32 * 10,
         "2024-02-29 10:30"},
        {"its hours", DatePickerMode::DateAndTime, kMarch10Morning, 1, 32 * 3, "2024-03-10 13:30"},
        {"its minutes", DatePickerMode::DateAndTime, kMarch10Morning, 2, -32 * 31, "2024-03-10 10:59"},
    };
    for (const Case& c : cases) {
        picker->setDatePickerMode(c.mode);
        // Mode and date are set again for every row, so the rows do not depend on each other.
        picker->setDate(c.from);
        // The turn counts as done even when the wheel settles back on its old row.
        EXPECT_TRUE(finger::turnWheel(*picker, c.upward, onWheel(c.wheel))) << c.name;
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_FALSE(picker->isTracking()) << c.name;
    }
}

TEST_F(DatePickerWheelsTest, ATapOnARowBringsItToTheMiddle)
{
    listen();
    struct Case {
        const char* name;
        DatePickerMode mode;
        int wheel;
        double rowsBelow;
        const char* shown;
    };
    // Each row starts from 1990-01-01 00:30. A tap counts for the row that contains it: 1.4 rows
    // below the middle is still within the first row down, so the day moves by one. Three rows up
    // is y 4 in the picker, just inside its top edge.
    const Case cases[] = {
        {"two minutes below", DatePickerMode::Time, 1, 2, "1990-01-01 00:32"},
        {"the hour above, on the same day", DatePickerMode::Time, 0, -1, "1990-01-01 23:30"},
        {"the middle row is where the wheel rests", DatePickerMode::Time, 0, 0, "1990-01-01 00:30"},
        {"three years up", DatePickerMode::Date, 0, -3, "1987-01-01 00:30"},
        {"near a row's lower edge", DatePickerMode::Date, 2, 1.4, "1990-01-02 00:30"},
        {"the next day of the date-and-time wheel", DatePickerMode::DateAndTime, 0, 1, "1990-01-02 00:30"},
    };
    for (const Case& c : cases) {
        picker->setDatePickerMode(c.mode);
        picker->setDate(kNewYear1990 + 30 * 60);
        changes.clear();
        const Point local = onWheel(c.wheel, c.rowsBelow);
        // tapAt takes a point of the screen, so the picker's top, 45, is added to the point inside
        // the picker.
        EXPECT_EQ(finger::tapAt(*screen, {local.x, local.y + 45}), picker) << c.name;
        EXPECT_EQ(shown(), c.shown) << c.name;
        // A tap on the middle row moves nothing and must not report a change.
        EXPECT_EQ(changes.size(), c.rowsBelow == 0 ? 0u : 1u) << c.name;
    }
}

TEST_F(DatePickerWheelsTest, TurnedWheelsStopAtTheBoundsAndTellOnlyAChange)
{
    listen();
    picker->setDatePickerMode(DatePickerMode::Date);
    picker->setMinimumDate(kMarch10Morning);
    picker->setMaximumDate(kMarch20Morning);
    picker->setDate(kMarch10Morning);
    struct Case {
        const char* name;
        int wheel;
        int rows;
        const char* shown;
        size_t told;
    };
    // The rows build on each other, and told is the running total of reports. From 13 March a
    // month on is 13 April, which stops at 20 March; a year back from there stops at 10 March. The
    // last row turns 25 days on from the 10th: 35 goes round the 31 days of March to the 4th,
    // below the minimum, so the date stays and nothing is reported.
    const Case cases[] = {
        {"a day before the minimum springs back", 2, -1, "2024-03-10 10:30", 0},
        {"three days on", 2, 3, "2024-03-13 10:30", 1},
        {"a month past the maximum stops there", 1, 1, "2024-03-20 10:30", 2},
        {"a year back stops at the minimum", 0, -1, "2024-03-10 10:30", 3},
        {"the day wheel going round below the minimum", 2, 25, "2024-03-10 10:30", 3},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(finger::turnWheel(*picker, c.rows * DatePicker::kRowHeight, onWheel(c.wheel))) << c.name;
        EXPECT_EQ(shown(), c.shown) << c.name;
        EXPECT_EQ(changes.size(), c.told) << c.name;
    }

    // A picker that takes no touches does not turn, by finger or by tap.
    for (const bool enabled : {false, true}) {
        // Exactly one of the two switches is off in each pass, so each is shown to block the
        // finger on its own.
        picker->setEnabled(enabled);
        picker->setUserInteractionEnabled(!enabled);
        EXPECT_FALSE(finger::turnWheel(*picker, 64, onWheel(2)));
        const Point below = onWheel(2, 1);
        finger::tapAt(*screen, {below.x, below.y + 45});
        EXPECT_EQ(shown(), "2024-03-10 10:30");
    }
    picker->setUserInteractionEnabled(true);
    // Covered, the finger lands on the cover.
    auto cover = std::make_shared<View>(Rect(0, 100, 375, 100));
    // The cover spans y 100 to 200 of the screen and is added after the picker, so it lies above
    // the middle row at y 145, where this finger goes down.
    screen->addSubview(cover);
    EXPECT_FALSE(finger::turnWheel(*picker, 64, onWheel(2)));
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(DatePickerWheelsTest, EachWheelShowsTheRowsAroundItsValue)
{
    picker->setDate(1735660740); // 2024-12-31 23:59
    struct Case {
        DatePickerMode mode;
        int wheel;
        int step;
        const char* title;
    };
    // The last minute of a year makes most steps cross a boundary. Month, day, hour and minute
    // wheels go round, so two minutes after 59 is "01" and 60 minutes back is "59" again, while
    // the date-and-time day wheel runs on into 1 January. Date mode has no wheel 3, so its title
    // is empty.
    const Case cases[] = {
        {DatePickerMode::Date, 0, -1, "2023年"}, {DatePickerMode::Date, 1, 1, "1月"},
        {DatePickerMode::Date, 2, 1, "1日"},     {DatePickerMode::Date, 2, -2, "29日"},
        {DatePickerMode::Date, 3, 0, ""},        {DatePickerMode::Time, 0, 1, "00"},
        {DatePickerMode::Time, 1, 2, "01"},      {DatePickerMode::Time, 1, 0, "59"},
        {DatePickerMode::DateAndTime, 0, 1, "1月1日"}, {DatePickerMode::DateAndTime, 0, -1, "12月30日"},
        {DatePickerMode::DateAndTime, 2, -60, "59"},
    };
    for (const Case& c : cases) {
        picker->setDatePickerMode(c.mode);
        EXPECT_EQ(picker->wheelTitle(c.wheel, c.step), c.title) << int(c.mode) << " wheel " << c.wheel << " step " << c.step;
    }
    picker->setDatePickerMode(DatePickerMode::Date);
    // Forty days into year 1, so the year wheel's previous row would be year 0.
    picker->setDate(-62135596800 + 86400 * 40); // early in year 1
    EXPECT_EQ(picker->wheelTitle(0, -1), "") << "no year before 1";

    // The rows are drawn where a tap finds them: two rows below the middle has a title too.
    picker->setDate(kMarch10Morning);
    picker->setDatePickerMode(DatePickerMode::Time);
    // Gives the image a known background, so that any other colour counts as something drawn.
    screen->setBackgroundColor(Color::whiteColor());
    auto image = Renderer::renderViewToImage(*screen, 2);
    // Looks for a pixel that is not white in the row starting at top. It skips 4 points at both
    // ends so that drawing at the edge of a neighbouring row does not count. The image has two
    // pixels per point, so steps of half a point visit every pixel in between.
    auto inkIn = [&](double top) {
        for (double y = top + 4; y < top + DatePicker::kRowHeight - 4; y += 0.5)
            for (double x = 0; x < 375; x += 0.5)
                if (!(image->pixelAt(int(x * 2), int(y * 2)) == Color::whiteColor()))
                    return true;
        return false;
    };
    // The middle of the picker on the screen is 45 + 100 = 145. With rows of 32 the middle row
    // starts at 129, and the rows checked below start at 193 and 65.
    const double middleTop = 145 - DatePicker::kRowHeight / 2;
    EXPECT_TRUE(inkIn(middleTop + 2 * DatePicker::kRowHeight));
    EXPECT_TRUE(inkIn(middleTop - 2 * DatePicker::kRowHeight));
}

} // namespace
