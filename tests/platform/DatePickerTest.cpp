#include "platform/ui/DatePicker.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/ui/ViewDump.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace platform;

namespace {

// Reference instants in China Standard Time (+08:00), worked out by hand.
constexpr double kNewYear1990 = 631123200;       // 1990-01-01 00:00
constexpr double kMarch10Morning = 1710037800;   // 2024-03-10 10:30
constexpr double kMarch9Morning = kMarch10Morning - 86400;
constexpr double kMarch20Morning = kMarch10Morning + 10 * 86400;

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai"));
        RunLoop::main().setClock(std::make_shared<ManualClock>(kMarch10Morning));
        picker = std::make_shared<DatePicker>(Rect(0, 45, 375, 200));
    }
    void TearDown() override
    {
        TimeZone::resetDefault();
        RunLoop::main().setClock(std::make_shared<RealClock>());
    }

    std::shared_ptr<DatePicker> picker;
    std::vector<double> changes;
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

TEST_F(DatePickerTest, TheWheelsStopAtTheBounds)
{
    struct Case {
        const char* name;
        std::optional<double> minimum;
        std::optional<double> maximum;
        double set;
        double shown;
    };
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
    picker->setDate(kNewYear1990);
    EXPECT_EQ(picker->date(), kNewYear1990);
}

TEST_F(DatePickerTest, OnlyATurnThatMovesTheWheelsSendsValueChanged)
{
    listen();
    picker->setMinimumDate(kMarch10Morning);
    picker->setDate(kMarch20Morning);
    EXPECT_TRUE(changes.empty()) << "code sends nothing";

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
    picker->setDatePickerMode(DatePickerMode::Time);
    EXPECT_EQ(dumpViewTree(*picker), "DatePicker (0,45,375,200) time=00:00 min=00:00 max=10:30\n");
}

// The time wheels move hours and minutes on the picker's own day: a turn to any moment takes its
// time of day, and no turn leaves the day, so 23:59 is the latest and a minimum time holds.
TEST_F(DatePickerTest, TheTimeWheelsKeepTheirDay)
{
    picker->setDatePickerMode(DatePickerMode::Time);
    picker->setDate(kNewYear1990 + 30 * 60);     // 00:30
    picker->setMinimumDate(kNewYear1990 + 60);   // 00:01
    struct Case {
        const char* name;
        double turnTo;
        const char* shown;
    };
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
