/*
 * Tests three bottom sheets: a list of options and two date sheets with a common base. Tests call
 * share() to get a sheet, then a setup method that puts it on the window with a delegate and its
 * data. Each class keeps its newest sheet in a slot that current() returns, and closing acts on
 * that slot rather than on the sheet that was tapped. Recorders stand in as delegates and collect
 * what is reported. Dates are checked as text against instants derived from the harness clock.
 */
#include "common/QXChoose.h"
#include "common/QXData.h"
#include "common/QXDayChoose.h"
#include "common/QXSelectDate.h"
#include "tests/shell/LaunchedAppTest.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using platform::Rect;

namespace {

// Reference instants in China Standard Time (+08:00). The harness's clock starts at
// 1700000000, which is 2023-11-15 06:13:20 there.
constexpr double kNow = 1700000000;
// 2023-11-14 in China; a step of whole days is enough, since that zone has no clock change here.
constexpr double kYesterday = kNow - 86400;
// 2023-11-20 in China, so it lies after the minimum day used in the tests.
constexpr double kFiveDaysOn = kNow + 5 * 86400;
constexpr double kLastDayOf2018 = 1546228800; // 2018-12-31 12:00

// Delegates say whether they answer before they are called. Setting answers to false acts out one
// that lacks the method, and picks must then stay empty.
struct ChooseRecorder : QXChooseDelegate {
    bool answers = true;
    std::vector<std::pair<std::int64_t, int>> picks; // (row, the chooser's tag)
    bool respondsToOnClickTagOnChoose() const override { return answers; }
    void onClickTagOnChoose(std::int64_t tag, QXChoose& choose) override { picks.push_back({tag, choose.tag()}); }
};

// Holds the reported dates as text, so a repeated or missing report shows up as a wrong count.
struct SelectDateRecorder : QXSelectDateDelegate {
    bool answers = true;
    std::vector<std::string> dates;
    bool respondsToSelectDate() const override { return answers; }
    void selectDate(const std::string& date) override { dates.push_back(date); }
};

// Keeps the day together with the caller's index, which has to come back unchanged.
struct DayChooseRecorder : QXDayChooseDelegate {
    bool answers = true;
    std::vector<std::pair<std::string, std::int32_t>> days;
    bool respondsToGetDayAnd() const override { return answers; }
    void getDayAnd(const std::string& day, std::int32_t index) override { days.push_back({day, index}); }
};

class ChoosersTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The key contains the app's version, so it is built from the bundle rather than written
        // out. It is stored before launch() so that the app finds it when it starts.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        launch();
    }
    platform::Window& window() const { return *delegate->window(); }
    // True only for a direct child of the window. A closed sheet has no superview, so the
    // comparison with null gives false.
    bool onWindow(const platform::View& view) const { return view.superview().get() == &window(); }
    static void tapText(platform::View& sheet, const std::string& text)
    {
        auto view = platform::finger::findViewWithText(sheet, text);
        // The text is printed on failure, since the helper is called for many buttons. The
        // assertion ends the helper only, and the test goes on.
        ASSERT_TRUE(view) << text;
        platform::finger::tap(*view);
    }
    static void tapTag(const std::shared_ptr<platform::View>& sheet, int tag)
    {
        auto view = sheet->viewWithTag(tag);
        ASSERT_TRUE(view) << tag;
        platform::finger::tap(*view);
    }
    // The 0.5-point lines of a sheet, by their y.
    static std::vector<double> lines(const platform::View& sheet)
    {
        // Heights are compared exactly, which works because 0.5 has an exact binary form. The
        // positions come in subview order, so the expected lists also fix the order in which lines
        // were added.
        std::vector<double> ys;
        for (auto& view : sheet.subviews())
            if (view->frame().height() == 0.5) {
                EXPECT_EQ(view->backgroundColor(), QXData::readStr("CCCCCC"));
                EXPECT_EQ(view->frame().width(), 375);
                ys.push_back(view->frame().y());
            }
        return ys;
    }
    static std::string wheelText(const QXDateSheet& sheet)
    {
        // Reads the date the wheel really holds, after any limit was applied. The picker must
        // still exist: a select sheet drops it on confirm.
        return platform::DateFormatter("yyyy-MM-dd").format(sheet.datePicker()->date());
    }
};

TEST_F(ChoosersTest, TheChooserLiesOnAShadeOverTheWholeWindow)
{
    auto choose = QXChoose::share();
    choose->addTitleAndToIndex({"相册照片", "拍照"}, {}, 12);
    EXPECT_EQ(QXChoose::current(), choose);
    EXPECT_EQ(window().subviews().back(), choose) << "on top of the app";
    EXPECT_EQ(choose->frame(), Rect(0, 0, 375, 667));
    // The chooser itself is the full-window shade; the white sheet is a view inside it.
    EXPECT_EQ(choose->backgroundColor(), platform::Color::blackColor().withAlpha(0.15));
    EXPECT_EQ(choose->tag(), 12);
}

TEST_F(ChoosersTest, TheOptionSheetGrowsWithItsOptions)
{
    // For n options the sheet is 44n + 80 high, and cancel starts at 44n + 17.5. Two options give
    // 88 + 80 = 168 and 105.5. Lines lie at 0 and half a point above the end of each option: 44 -
    // 0.5 = 43.5, then 87.5. With no options, only the top line and the cancel button remain.
    struct Case {
        std::vector<std::string> titles;
        double height;
        double cancelY;
        std::vector<double> lineYs;
    };
    const Case cases[] = {
        {{"相册照片", "拍照"}, 168, 105.5, {0, 43.5, 87.5}},
        {{}, 80, 17.5, {0}},
        {{"查看", "编辑", "删除"}, 212, 149.5, {0, 43.5, 87.5, 131.5}},
    };
    for (const Case& c : cases) {
        auto choose = QXChoose::share();
        choose->addTitleAndToIndex(c.titles, {}, 100);
        const auto& sheet = choose->sheet();
        // The sheet is anchored to the bottom edge: for two options it starts at 667 - 168 = 499.
        EXPECT_EQ(sheet->frame(), Rect(0, 667 - c.height, 375, c.height));
        EXPECT_EQ(sheet->backgroundColor(), platform::Color::whiteColor());
        EXPECT_EQ(lines(*sheet), c.lineYs);
        for (size_t i = 0; i < c.titles.size(); ++i) {
            // Option tags start at 1, one above the index in the title list, so the first title is
            // found under tag 1.
            auto option = std::dynamic_pointer_cast<platform::Button>(sheet->viewWithTag(static_cast<int>(i) + 1));
            ASSERT_TRUE(option) << i;
            EXPECT_EQ(option->frame(), Rect(0, i * 44.0, 375, 44));
            EXPECT_EQ(option->currentTitle(), c.titles[i]);
            EXPECT_EQ(option->titleColorForState(platform::ControlStateNormal), QXData::readStr("737373"));
            EXPECT_EQ(option->titleColorForState(platform::ControlStateHighlighted), QXData::readStr("737373").withAlpha(0.5));
            EXPECT_TRUE(option->backgroundImageForState(platform::ControlStateHighlighted)) << "darkens while pressed";
        }
        auto cancel = std::dynamic_pointer_cast<platform::Button>(sheet->viewWithTag(QXChoose::kCancelTag));
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->frame(), Rect(20, c.cancelY, 335, 45));
        EXPECT_EQ(cancel->currentTitle(), "取消");
        EXPECT_EQ(cancel->titleColorForState(platform::ControlStateNormal), platform::Color::whiteColor());
        // Closes this chooser before the next case puts up its own.
        choose->cancel();
    }
}

TEST_F(ChoosersTest, AnOptionReportsItsRowFromOneAndTheChoosersTagThenCloses)
{
    for (int row : {1, 2, 3}) {
        // A new recorder for each row, so each list may hold just one pick.
        auto recorder = std::make_shared<ChooseRecorder>();
        auto choose = QXChoose::share();
        choose->addTitleAndToIndex({"查看", "编辑", "删除"}, recorder, 1024);
        tapTag(choose->sheet(), row);
        // The first number is the tapped row, counted from 1; the second is the tag given at
        // setup, which lets one delegate serve several choosers.
        EXPECT_EQ(recorder->picks, (std::vector<std::pair<std::int64_t, int>>{{row, 1024}}));
        EXPECT_FALSE(onWindow(*choose));
        EXPECT_FALSE(QXChoose::current());
    }
}

TEST_F(ChoosersTest, CancelTheShadeAndADelegateThatDoesNotAnswerHearNothing)
{
    auto recorder = std::make_shared<ChooseRecorder>();
    auto choose = QXChoose::share();
    choose->addTitleAndToIndex({"相册照片", "拍照"}, recorder, 101);

    // With two options the sheet starts at y 499, so y 100 hits only the shade. It swallows the
    // tap and nothing closes.
    platform::finger::tapAt(window(), {187, 100}); // on the shade, above the sheet
    EXPECT_TRUE(onWindow(*choose)) << "the shade does not close the sheet";

    tapText(*choose->sheet(), "取消");
    EXPECT_FALSE(onWindow(*choose));
    EXPECT_TRUE(recorder->picks.empty());

    // The delegate is alive but declines. The pick is dropped, while closing does not depend on
    // the answer.
    recorder->answers = false;
    auto second = QXChoose::share();
    second->addTitleAndToIndex({"相册照片", "拍照"}, recorder, 101);
    tapText(*second->sheet(), "拍照");
    EXPECT_TRUE(recorder->picks.empty());
    EXPECT_FALSE(onWindow(*second)) << "the option still closes the sheet";
}

TEST_F(ChoosersTest, EveryClosingPathActsOnTheNewestSheetOfItsClass)
{
    auto recorder = std::make_shared<ChooseRecorder>();
    auto first = QXChoose::share();
    first->addTitleAndToIndex({"a"}, recorder, 1);
    // This takes over the slot from the first chooser, which nevertheless stays on the window.
    auto second = QXChoose::share();
    second->addTitleAndToIndex({"b"}, recorder, 2);
    auto dateSheet = QXSelectDate::share();
    dateSheet->addVto({});
    EXPECT_EQ(QXChoose::current(), second);

    // Called on the older sheet, but it closes the one in the slot, the second, and empties the
    // slot. The date sheet is untouched because its class has a slot of its own.
    first->cancel();
    EXPECT_FALSE(onWindow(*second));
    EXPECT_TRUE(onWindow(*first)) << "the older sheet was no longer in the slot";
    EXPECT_TRUE(onWindow(*dateSheet)) << "each class has its own slot";
    EXPECT_EQ(QXSelectDate::current(), dateSheet);

    // The older sheet still reports its own tag, but with the slot empty nothing closes.
    dateSheet->but1();
    tapTag(first->sheet(), 1);
    EXPECT_EQ(recorder->picks, (std::vector<std::pair<std::int64_t, int>>{{1, 1}}));
    EXPECT_TRUE(onWindow(*first));

    auto olderDay = QXDayChoose::share();
    olderDay->addVtoIndexTominDay({}, 1, "");
    auto newerDay = QXDayChoose::share();
    newerDay->addVtoIndexTominDay({}, 2, "");
    // The two day sheets behave alike: confirming on the older one closes the newer one.
    olderDay->but2();
    EXPECT_FALSE(onWindow(*newerDay));
    EXPECT_TRUE(onWindow(*olderDay));
}

TEST_F(ChoosersTest, DelegatesAreNotKeptAlive)
{
    auto chooseDelegate = std::make_shared<ChooseRecorder>();
    auto selectDelegate = std::make_shared<SelectDateRecorder>();
    auto dayDelegate = std::make_shared<DayChooseRecorder>();
    // The weak pointers show when the delegates die; the sheets must not be what keeps them alive.
    std::weak_ptr<QXChooseDelegate> chooseGone = chooseDelegate;
    std::weak_ptr<QXSelectDateDelegate> selectGone = selectDelegate;
    std::weak_ptr<QXDayChooseDelegate> dayGone = dayDelegate;

    auto choose = QXChoose::share();
    choose->addTitleAndToIndex({"删除"}, chooseDelegate, 7);
    auto select = QXSelectDate::share();
    select->addVto(selectDelegate);
    auto day = QXDayChoose::share();
    day->addVtoIndexTominDay(dayDelegate, 3, "2023-11-15");
    // These drop the test's own references, the last strong ones, so any sheet holding on to its
    // delegate would keep the weak pointer from expiring.
    chooseDelegate.reset();
    selectDelegate.reset();
    dayDelegate.reset();
    EXPECT_TRUE(chooseGone.expired());
    EXPECT_TRUE(selectGone.expired());
    EXPECT_TRUE(dayGone.expired());

    // The screen underneath is gone: the buttons still close their sheets.
    tapText(*day->sheet(), "确定");
    // Each class has one sheet open here, so every tap closes the sheet it was made on. With the
    // delegate gone, the report is simply left out.
    tapText(*select->sheet(), "确定");
    tapTag(choose->sheet(), 1);
    EXPECT_FALSE(onWindow(*day));
    EXPECT_FALSE(onWindow(*select));
    EXPECT_FALSE(onWindow(*choose));
}

TEST_F(ChoosersTest, BothDateSheetsShareTheirLayout)
{
    // Both sheets are held through their common base, so one loop can check them with the same
    // expectations.
    std::vector<std::shared_ptr<QXDateSheet>> sheets;
    auto select = QXSelectDate::share();
    select->addVto({});
    sheets.push_back(select);
    auto day = QXDayChoose::share();
    day->addVtoIndexTominDay({}, 1000, "");
    sheets.push_back(day);

    for (const auto& dateSheet : sheets) {
        SCOPED_TRACE(dateSheet->typeName());
        EXPECT_EQ(dateSheet->frame(), Rect(0, 0, 375, 667));
        EXPECT_EQ(dateSheet->backgroundColor(), platform::Color::blackColor().withAlpha(0.15));
        const auto& sheet = dateSheet->sheet();
        // 667 - 250 = 417. Inside, the bar takes 40 points and the picker runs from 45 to 245,
        // leaving 5 below it.
        EXPECT_EQ(sheet->frame(), Rect(0, 417, 375, 250));
        EXPECT_EQ(sheet->backgroundColor(), platform::Color::whiteColor());
        EXPECT_EQ(lines(*sheet), (std::vector<double>{0, 40}));

        const auto& picker = dateSheet->datePicker();
        EXPECT_EQ(picker->frame(), Rect(0, 45, 375, 200));
        EXPECT_EQ(picker->datePickerMode(), platform::DatePickerMode::Date);
        // Without a minimum day both wheels start at the same preset date.
        EXPECT_EQ(wheelText(*dateSheet), "1990-01-01");

        struct Bar {
            const char* title;
            Rect frame;
            platform::Color normal;
            platform::Color pressed;
        };
        // The buttons sit at opposite ends of the bar: 315 + 60 = 375, the full width. Cancel
        // fades to half strength when pressed, while confirm changes to another colour.
        for (const Bar& bar : {Bar{"取消", Rect(0, 0, 60, 40), QXData::readStr("555555"), QXData::readStr("555555").withAlpha(0.5)},
                               Bar{"确定", Rect(315, 0, 60, 40), QXData::readStr("24C3BE"), QXData::readStr("198985")}}) {
            auto button = std::dynamic_pointer_cast<platform::Button>(platform::finger::findViewWithText(*sheet, bar.title));
            ASSERT_TRUE(button) << bar.title;
            EXPECT_EQ(button->frame(), bar.frame);
            EXPECT_EQ(button->titleColorForState(platform::ControlStateNormal), bar.normal);
            EXPECT_EQ(button->titleColorForState(platform::ControlStateHighlighted), bar.pressed);
        }
    }
}

TEST_F(ChoosersTest, SelectDateHandsBackTheWheelsDateOnConfirmOnly)
{
    // 2018-12-31 already belongs to the first week of 2019; the text keeps its calendar year.
    ASSERT_EQ(platform::Calendar().components(kLastDayOf2018).yearForWeekOfYear, 2019);
    // An empty turnTo leaves the wheel at its preset, so confirming at once reports 1990-01-01.
    // Cancel, or a delegate that does not answer, gives an empty list even after the wheel was
    // turned.
    struct Case {
        const char* name;
        std::optional<double> turnTo;
        const char* button;
        bool answers;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"untouched", std::nullopt, "确定", true, {"1990-01-01"}},
        {"turned", kFiveDaysOn, "确定", true, {"2023-11-20"}},
        {"last days of December", kLastDayOf2018, "确定", true, {"2018-12-31"}},
        {"cancelled", kFiveDaysOn, "取消", true, {}},
        {"not answering", kFiveDaysOn, "确定", false, {}},
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<SelectDateRecorder>();
        recorder->answers = c.answers;
        auto sheet = QXSelectDate::share();
        sheet->addVto(recorder);
        if (c.turnTo) {
            // The turn itself must succeed, otherwise the case would merely test the preset date
            // again.
            ASSERT_TRUE(sheet->datePicker()->turnTo(*c.turnTo)) << c.name;
        }
        tapText(*sheet->sheet(), c.button);
        EXPECT_EQ(recorder->dates, c.reported) << c.name;
        EXPECT_FALSE(onWindow(*sheet)) << c.name;
        // Confirm, cancel and an unanswered confirm all have to empty the slot as well as remove
        // the sheet.
        EXPECT_FALSE(QXSelectDate::current()) << c.name;
    }
}

TEST_F(ChoosersTest, SelectDateDropsItsWheelOnConfirm)
{
    auto recorder = std::make_shared<SelectDateRecorder>();
    auto older = QXSelectDate::share();
    older->addVto(recorder);
    // Takes the slot, so that confirming on the older sheet closes this one and leaves the older
    // on screen without its wheel.
    QXSelectDate::share()->addVto({});
    older->but2();
    EXPECT_FALSE(older->datePicker());
    // Still on screen, as the newer sheet took the close; a second confirm has no date to give.
    ASSERT_TRUE(onWindow(*older));
    // Must cope with the missing picker: nothing is reported, and the list still holds only the
    // first date.
    older->but2();
    EXPECT_EQ(recorder->dates, (std::vector<std::string>{"1990-01-01"}));
}

TEST_F(ChoosersTest, DayChooseStartsAtTheMinimumAndHandsBackTheCallersIndex)
{
    for (std::int32_t index : {1000, 2000, 2001}) {
        auto recorder = std::make_shared<DayChooseRecorder>();
        auto sheet = QXDayChoose::share();
        // The minimum is 2023-11-15, and the 1990 preset is moved up to it.
        sheet->addVtoIndexTominDay(recorder, index, "2023-11-15");
        EXPECT_EQ(sheet->indexNum(), index);
        EXPECT_EQ(wheelText(*sheet), "2023-11-15") << "the 1990 preset lies before the minimum";
        // The result is not checked, because this turn is meant to fall short: 2023-11-14 lies
        // before the minimum, so the wheel stays on the 15th.
        sheet->datePicker()->turnTo(kYesterday);
        EXPECT_EQ(wheelText(*sheet), "2023-11-15") << "the wheel does not reach yesterday";
        tapText(*sheet->sheet(), "确定");
        EXPECT_EQ(recorder->days, (std::vector<std::pair<std::string, std::int32_t>>{{"2023-11-15", index}}));
        EXPECT_FALSE(onWindow(*sheet));
    }

    auto recorder = std::make_shared<DayChooseRecorder>();
    auto later = QXDayChoose::share();
    later->addVtoIndexTominDay(recorder, 7, "2023-11-15");
    later->datePicker()->turnTo(kFiveDaysOn);
    tapText(*later->sheet(), "确定");
    // A later day is within reach and is reported as turned: five days after 2023-11-15 is
    // 2023-11-20.
    EXPECT_EQ(recorder->days, (std::vector<std::pair<std::string, std::int32_t>>{{"2023-11-20", 7}}));
}

TEST_F(ChoosersTest, DayChooseWithoutAReadableMinimumHasNone)
{
    // Empty text, a month 13, a word and slashes instead of dashes all fail to give a day in the
    // yyyy-MM-dd form. The sheet still opens, just without a lower limit.
    for (const char* minDay : {"", "2023-13-01", "明天", "2023/11/15"}) {
        auto recorder = std::make_shared<DayChooseRecorder>();
        auto sheet = QXDayChoose::share();
        sheet->addVtoIndexTominDay(recorder, 1, minDay);
        EXPECT_FALSE(sheet->datePicker()->minimumDate()) << minDay;
        // Yesterday can be reached now. If a limit of 2023-11-15 had been taken from any of these
        // texts, the report would show the 15th instead of the 14th.
        sheet->datePicker()->turnTo(kYesterday);
        tapText(*sheet->sheet(), "确定");
        EXPECT_EQ(recorder->days, (std::vector<std::pair<std::string, std::int32_t>>{{"2023-11-14", 1}})) << minDay;
    }
}

TEST_F(ChoosersTest, DayChooseCancelAndADelegateThatDoesNotAnswerHearNothing)
{
    auto recorder = std::make_shared<DayChooseRecorder>();
    auto cancelled = QXDayChoose::share();
    cancelled->addVtoIndexTominDay(recorder, 1000, "2023-11-15");
    tapText(*cancelled->sheet(), "取消");
    EXPECT_FALSE(onWindow(*cancelled));

    // The same recorder is used again; it is still empty after the cancel, so one check at the end
    // covers both sheets.
    recorder->answers = false;
    auto unanswered = QXDayChoose::share();
    unanswered->addVtoIndexTominDay(recorder, 1000, "2023-11-15");
    tapText(*unanswered->sheet(), "确定");
    EXPECT_FALSE(onWindow(*unanswered));
    EXPECT_TRUE(recorder->days.empty());
}

} // namespace
