/*
 * Taps through the course schedule editor, its day, time and week sheets, its lesson preview and
 * the participant limit editor inside a launched app whose clock is fixed. Rows and buttons are
 * mostly found by their visible text, so the Chinese strings are part of what is checked. Picked
 * values go from a sheet into a row of the editor, and on confirmation from the editor to a
 * recording delegate, whose list shows both what was reported and how often. The fixture keeps the
 * editor opened last, and its row helpers act on that one, so openEditor() has to run before them.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "common/QXDayChoose.h"
#include "course/offline/QXChooseTimeViewController.h"
#include "course/offline/QXDayWeekTime.h"
#include "course/offline/QXEditNumberViewController.h"
#include "course/offline/QXLookCalls.h"
#include "course/offline/QXLookCell.h"
#include "course/offline/QXTimeChoose.h"
#include "course/offline/QXWeekChoose.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"

#include <climits>
#include <optional>

namespace {

using platform::finger::findViewWithText;

// 2016-04-20 10:00 in Shanghai: the day the editor calls today.
constexpr double kToday = 1461117600;

// Appends instead of overwriting, so a test can tell a single report from a repeated one, and an
// empty list proves that nothing was reported.
struct ScheduleRecorder : QXChooseTimeViewControllerDelegate {
    std::vector<QXDayWeekTime> got;
    void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) override
    {
        got.push_back({day, week, time});
    }
};

// Keeps the index beside the time because the caller hands the sheet that number and expects it
// back unchanged with the value.
struct TimeRecorder : QXTimeChooseDelegate {
    std::vector<std::pair<std::string, int>> got;
    void getTimeAnd(const std::string& time, std::int32_t index) override { got.emplace_back(time, index); }
};

// An empty string is a report of its own here: a list holding "" means a week confirmed with
// nothing ticked, an empty list means no report.
struct WeekRecorder : QXWeekChooseDelegate {
    std::vector<std::string> got;
    void getWeek(const std::string& week) override { got.push_back(week); }
};

struct NumberRecorder : QXEditNumberViewControllerDelegate {
    std::vector<int> got;
    void getNumber(int number) override { got.push_back(number); }
};

// Both helpers dereference the parse result directly, so the text must fit the pattern. They give
// values to compare with or turn a picker to; timeOf carries only a time of day that matters.
double dayOf(const std::string& text) { return *platform::DateFormatter("yyyy-MM-dd").parse(text); }
double timeOf(const std::string& text) { return *platform::DateFormatter("HH:mm").parse(text); }

class ScheduleEditorTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The clock and the stored default are both in place before launch(), so the app already
        // starts with them.
        platform::RunLoop::main().setClock(std::make_shared<platform::ManualClock>(kToday));
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        launch();
    }

    // Pushes a new editor and makes it the one the helpers act on. The flags are set before the
    // push. With isHd the form covers one day and has no weekday row; isSr then changes the row
    // names from 活动 to 预约. The recorder stays the same across calls, so earlier reports remain in
    // it unless a test clears them.
    std::shared_ptr<QXChooseTimeViewController> openEditor(bool isHd = false, bool isSr = false)
    {
        editor = std::make_shared<QXChooseTimeViewController>();
        editor->setIsHd(isHd);
        editor->setIsSr(isSr);
        editor->setDelegate(recorder);
        stack(0)->pushViewController(editor, false);
        return editor;
    }
    // ASSERT_TRUE leaves only this helper, not the test that called it, so after a missing text
    // the test runs on with the failure recorded.
    void tap(platform::View& root, const std::string& text)
    {
        auto view = findViewWithText(root, text);
        ASSERT_TRUE(view) << text;
        platform::finger::tap(*view);
    }
    void tapRow(const std::string& name) { tap(*editor->view(), name); }
    // Looked up by tag within the navigation view, which keeps it apart from the 确定 that the
    // sheets carry.
    void confirm() { platform::finger::tap(*editor->navView()->viewWithTag(QXChooseTimeViewController::kConfirmTag)); }

    // A row's date or time sheet, turned to the value and confirmed.
    void pickDay(const std::string& row, const std::string& day)
    {
        tapRow(row);
        auto sheet = QXDayChoose::current();
        ASSERT_TRUE(sheet) << row;
        // turnTo can land elsewhere than asked: a value below the picker's minimum ends up at the
        // minimum, and that is then what 确定 reports.
        sheet->datePicker()->turnTo(dayOf(day));
        tap(*sheet, "确定");
    }
    void pickTime(const std::string& row, const std::string& time)
    {
        tapRow(row);
        auto sheet = QXTimeChoose::current();
        ASSERT_TRUE(sheet) << row;
        sheet->datePicker()->turnTo(timeOf(time));
        tap(*sheet, "确定");
    }
    void pickWeek(const std::vector<std::string>& days)
    {
        tapRow("上课星期");
        auto sheet = QXWeekChoose::current();
        ASSERT_TRUE(sheet);
        // A tap toggles a day. The sheet opens with the row's present days ticked, so naming one
        // of those here takes it away instead of adding it.
        for (const auto& day : days)
            tap(*sheet->sheet(), day);
        tap(*sheet, "确定");
    }
    // Starts come before their ends because an end row opens no sheet until its start is set. The
    // range runs from a Monday to a Sunday two weeks later, so Monday and Wednesday give four
    // lessons: 2, 4, 9 and 11 May. Wednesday is tapped first on purpose of the order check: the
    // row must still read 一、三.
    void fillExample()
    {
        pickDay("课程开始日期", "2016-05-02");
        pickDay("课程结束日期", "2016-05-15");
        pickWeek({"三", "一"});
        pickTime("课程开始时间", "19:00");
        pickTime("课程结束时间", "20:30");
    }

    std::shared_ptr<ScheduleRecorder> recorder = std::make_shared<ScheduleRecorder>();
    std::shared_ptr<QXChooseTimeViewController> editor;
};

// ---- the editor

TEST_F(ScheduleEditorTest, ACourseScheduleReportsItsThreeTextsOnceAndPops)
{
    openEditor();
    EXPECT_EQ(editor->textLabel()->text(), "编辑时间");
    fillExample();
    // valueAt counts the form's rows from 0. In the course form 1 is the end date, 2 the weekdays
    // and 4 the end time; in the one-day form 0 is the date and 2 the end time.
    EXPECT_EQ(editor->valueAt(2), "一、三");
    shot("schedule-editor");
    confirm();
    ASSERT_EQ(recorder->got.size(), 1u);
    // Dates are joined by 到, weekdays by 、 and times by 至; receivers of the report get these
    // finished texts, not date values.
    EXPECT_EQ(recorder->got[0], (QXDayWeekTime{"2016-05-02到2016-05-15", "一、三", "19:00至20:30"}));
    EXPECT_NE(top(0), editor);
}

TEST_F(ScheduleEditorTest, ThePreviewListsTheLessonsAndChangesNothing)
{
    openEditor();
    fillExample();
    tapRow("预览课程课时");
    auto preview = QXLookCalls::current();
    ASSERT_TRUE(preview);
    // Mondays 2 and 9 May and Wednesdays 4 and 11 May, listed by date, so the last cell is
    // Wednesday the 11th.
    EXPECT_EQ(preview->arr().size(), 4u);
    auto cells = preview->tableView()->visibleCells();
    ASSERT_EQ(cells.size(), 4u);
    auto first = std::dynamic_pointer_cast<QXLookCell>(cells[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->numLab()->text(), "课时1");
    // The length is worked out from the two times: 19:00 to 20:30 is 90 minutes.
    EXPECT_EQ(first->dayLab()->text(), "2016年05月02日 星期一\n19:00至20:30  共90分钟");
    EXPECT_EQ(std::dynamic_pointer_cast<QXLookCell>(cells[3])->dayLab()->text(), "2016年05月11日 星期三\n19:00至20:30  共90分钟");
    shot("lesson-preview");

    // Rows and the dimmed area take taps and do nothing.
    platform::finger::tap(*first);
    platform::finger::tapAt(*delegate->window(), {100, 100});
    EXPECT_EQ(QXLookCalls::current(), preview);
    tap(*preview->sheet(), "确定");
    // Closing has two sides, and both are checked: current() gives up the preview, and the view
    // leaves its parent.
    EXPECT_FALSE(QXLookCalls::current());
    EXPECT_FALSE(preview->superview());
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_EQ(top(0), editor);
}

// 2 May 2016 is a Monday and only Tuesday is ticked, so the form is complete but yields no lesson.
// The preview opens all the same, with an empty list. The equal start and end times also show that
// a lesson of no length is accepted.
TEST_F(ScheduleEditorTest, AScheduleWithNoLessonDayPreviewsNoRows)
{
    openEditor();
    pickDay("课程开始日期", "2016-05-02");
    pickDay("课程结束日期", "2016-05-02");
    pickWeek({"二"});
    pickTime("课程开始时间", "09:00");
    pickTime("课程结束时间", "09:00");
    tapRow("预览课程课时");
    ASSERT_TRUE(QXLookCalls::current());
    EXPECT_TRUE(QXLookCalls::current()->arr().empty());
    EXPECT_TRUE(QXLookCalls::current()->tableView()->visibleCells().empty());
}

// 确定 and the preview ask for what is missing, in order, and report nothing.
TEST_F(ScheduleEditorTest, MissingValuesAreAskedForInOrder)
{
    openEditor();
    // Each step fills one value and names the message for the next one still missing; the first
    // fills nothing. The steps build on each other in one editor, so their order is the order of
    // the checks.
    const std::vector<std::pair<std::function<void()>, std::string>> steps{
        {[] {}, "请选择课程开始日期！"},
        {[this] { pickDay("课程开始日期", "2016-05-02"); }, "请选择课程结束日期！"},
        {[this] { pickDay("课程结束日期", "2016-05-15"); }, "请选择课程上课星期！"},
        {[this] { pickWeek({"五"}); }, "请选择课程开始时间！"},
        {[this] { pickTime("课程开始时间", "19:00"); }, "请选择课程结束时间！"},
    };
    for (const auto& [fill, asked] : steps) {
        fill();
        confirm();
        EXPECT_EQ(lastToast(), asked);
        // The preview runs the same checks as the confirm button and must not open while a value
        // is missing.
        tapRow("预览课程课时");
        EXPECT_EQ(lastToast(), asked);
        EXPECT_FALSE(QXLookCalls::current());
        advance(3);
    }
    EXPECT_TRUE(recorder->got.empty());
    EXPECT_EQ(top(0), editor);

    // A week confirmed with nothing ticked empties the weekdays again.
    pickTime("课程结束时间", "20:30");
    // 五 is still ticked from the steps above, so one tap unticks it. The end time has been filled
    // by now, which leaves the weekdays as the only thing to ask for.
    tapRow("上课星期");
    tap(*QXWeekChoose::current()->sheet(), "五");
    tap(*QXWeekChoose::current(), "确定");
    confirm();
    EXPECT_EQ(lastToast(), "请选择课程上课星期！");
    EXPECT_TRUE(recorder->got.empty());
}

TEST_F(ScheduleEditorTest, AnEndWaitsForItsStartAndCannotLieBeforeIt)
{
    openEditor();
    // Without its start an end row shows a toast and opens no sheet. The wording differs from the
    // one on confirmation: 请先选择 here, 请选择 there.
    tapRow("课程结束日期");
    EXPECT_EQ(lastToast(), "请先选择课程开始日期！");
    EXPECT_FALSE(QXDayChoose::current());
    tapRow("课程结束时间");
    EXPECT_EQ(lastToast(), "请先选择活动开始时间！");
    EXPECT_FALSE(QXTimeChoose::current());

    // The start date opens at today; each end opens at its start and goes no earlier.
    tapRow("课程开始日期");
    // The clock stands at 10:00, but the minimum is the start of that day, so today itself can
    // still be chosen.
    EXPECT_EQ(QXDayChoose::current()->datePicker()->minimumDate(), dayOf("2016-04-20"));
    tap(*QXDayChoose::current(), "取消");
    pickDay("课程开始日期", "2016-05-10");
    // 1 May lies before the start on 10 May, so the picker stops at 10 May and the row takes that.
    // The time sheet does the same below, turning 18:00 into 19:00.
    pickDay("课程结束日期", "2016-05-01");
    EXPECT_EQ(editor->valueAt(1), "2016-05-10");
    pickTime("课程开始时间", "19:00");
    pickTime("课程结束时间", "18:00");
    EXPECT_EQ(editor->valueAt(4), "19:00");
}

TEST_F(ScheduleEditorTest, AStartMovedPastItsEndClearsTheEnd)
{
    struct Case {
        const char* name;
        std::function<void()> move;
        size_t cleared;
        const char* asked;
    };
    // Each move goes past the end by the smallest step: 16 May against an end on 15 May, and 20:31
    // against 20:30. The cleared number is the row's index for valueAt.
    const std::vector<Case> cases{
        {"start date", [this] { pickDay("课程开始日期", "2016-05-16"); }, 1, "请选择课程结束日期！"},
        {"start time", [this] { pickTime("课程开始时间", "20:31"); }, 4, "请选择课程结束时间！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openEditor();
        fillExample();
        c.move();
        EXPECT_EQ(editor->valueAt(c.cleared), "");
        confirm();
        EXPECT_EQ(lastToast(), c.asked);
        EXPECT_TRUE(recorder->got.empty());
        // Takes the unfinished editor away, so the next case starts from an empty one.
        stack(0)->popViewControllerAnimated(false);
    }

    // A start moved up to the end keeps it.
    openEditor();
    fillExample();
    pickDay("课程开始日期", "2016-05-15");
    pickTime("课程开始时间", "20:30");
    confirm();
    ASSERT_EQ(recorder->got.size(), 1u);
    // 15 May 2016 is a Sunday, so this range holds no Monday or Wednesday; the schedule is
    // reported even so.
    EXPECT_EQ(recorder->got[0], (QXDayWeekTime{"2016-05-15到2016-05-15", "一、三", "20:30至20:30"}));
}

TEST_F(ScheduleEditorTest, OneDayScheduleReportsAnEmptyWeekInEitherWording)
{
    struct Case {
        bool isSr;
        std::vector<std::string> rows;
    };
    // Only the row names change with the flag. The toasts keep the 活动 wording in both cases, which
    // is why the texts expected below don't depend on isSr.
    for (const Case& c : {Case{false, {"活动日期", "活动开始时间", "活动结束时间"}}, Case{true, {"预约日期", "预约开始时间", "预约结束时间"}}}) {
        SCOPED_TRACE(c.isSr);
        // The recorder outlives each editor; without this the count of one would fail in the
        // second case.
        recorder->got.clear();
        openEditor(true, c.isSr);
        EXPECT_FALSE(findViewWithText(*editor->view(), "上课星期"));
        confirm();
        EXPECT_EQ(lastToast(), "请选择活动日期！");
        pickDay(c.rows[0], "2016-06-01");
        confirm();
        EXPECT_EQ(lastToast(), "请选择活动开始时间！");
        tapRow(c.rows[2]);
        EXPECT_EQ(lastToast(), "请先选择活动开始时间！");
        pickTime(c.rows[1], "08:00");
        confirm();
        EXPECT_EQ(lastToast(), "请选择活动结束时间！");
        pickTime(c.rows[2], "10:00");
        // The end was set to 10:00 while the start was 08:00. Moving the start to 10:30 passes
        // that end, so the end is emptied and has to be picked again.
        pickTime(c.rows[1], "10:30");
        EXPECT_EQ(editor->valueAt(2), "") << "a start past the end clears it";
        pickTime(c.rows[2], "11:00");
        shot(c.isSr ? "schedule-editor-appointment" : "schedule-editor-activity");
        confirm();
        ASSERT_EQ(recorder->got.size(), 1u);
        // A single day is reported without 到, and the week is sent as an empty text because the
        // form has no weekday row.
        EXPECT_EQ(recorder->got[0], (QXDayWeekTime{"2016-06-01", "", "10:30至11:00"}));
        EXPECT_NE(top(0), editor);
        advance(3);
    }
}

TEST_F(ScheduleEditorTest, ReportsOfTheOtherModeOrUnknownCodesAreIgnored)
{
    openEditor(true);
    // The delegate methods are called directly, without a sheet. The one-day form takes its date
    // under code 1000 and ignores 2000 and 2002, which it must not mix up with its own rows.
    editor->getDayAnd("2016-06-01", 2000);
    editor->getTimeAnd("10:00", 2002);
    editor->getTimeAnd("10:00", 7);
    editor->getWeek("一");
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(editor->valueAt(i), "") << i;
    editor->getDayAnd("2016-06-01", 1000);
    EXPECT_EQ(editor->valueAt(0), "2016-06-01");
}

TEST_F(ScheduleEditorTest, BackReportsNothing)
{
    openEditor();
    fillExample();
    platform::finger::tap(*editor->fhBut());
    EXPECT_NE(top(0), editor);
    EXPECT_TRUE(recorder->got.empty());
}

// ---- the sheets

TEST_F(ScheduleEditorTest, TheTimeSheetOpensAtHalfPastMidnightOrItsLaterMinimum)
{
    struct Case {
        const char* minimum;
        // No value means the picker is left where the sheet opened it, which shows the opening
        // time.
        std::optional<const char*> turnTo;
        const char* reported;
    };
    // The sheet opens at 00:30 unless the minimum is later, so 00:01 gives 00:30 but 10:00 gives
    // 10:00. Turning to 00:00 with a minimum of 00:01 stops at 00:01. A minimum that can't be read
    // leaves the opening time at 00:30.
    const std::vector<Case> cases{
        {"00:01", std::nullopt, "00:30"},
        {"10:00", std::nullopt, "10:00"},
        {"00:01", "00:00", "00:01"},
        {"00:01", "23:59", "23:59"},
        {"19:00", "19:00", "19:00"},
        {"not a time", std::nullopt, "00:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimum);
        auto delegate = std::make_shared<TimeRecorder>();
        auto sheet = QXTimeChoose::share();
        sheet->addVtoIndexTominDay(delegate, 2003, c.minimum);
        EXPECT_EQ(sheet->datePicker()->datePickerMode(), platform::DatePickerMode::Time);
        if (c.turnTo)
            sheet->datePicker()->turnTo(timeOf(*c.turnTo));
        tap(*sheet, "确定");
        EXPECT_EQ(delegate->got, (std::vector<std::pair<std::string, int>>{{c.reported, 2003}}));
        EXPECT_FALSE(QXTimeChoose::current());
    }

    auto delegate = std::make_shared<TimeRecorder>();
    auto sheet = QXTimeChoose::share();
    sheet->addVtoIndexTominDay(delegate, 1001, "00:01");
    shot("time-sheet");
    // The local recorder is also called delegate and hides the fixture's member, so this-> is
    // needed to reach the app's window.
    platform::finger::tapAt(*this->delegate->window(), {100, 100});
    EXPECT_EQ(QXTimeChoose::current(), sheet) << "the dimmed area leaves it open";
    tap(*sheet, "取消");
    EXPECT_FALSE(QXTimeChoose::current());
    EXPECT_TRUE(delegate->got.empty());
}

TEST_F(ScheduleEditorTest, TheWeekSheetReportsTheTickedDaysInTheirFixedOrder)
{
    struct Case {
        const char* current;
        // Index 0 is Monday and index 6 is 天, so 二、五 ticks 1 and 4.
        std::array<bool, 7> startsTicked;
        std::vector<std::string> taps;
        const char* reported;
    };
    // The current text is split at 、 and matched against the single day names. 星期二 is no such name
    // and ticks nothing, the repeated 一 ticks once and 八 is dropped. Tapping 二 and 五 when both are
    // ticked leaves an empty week.
    const std::vector<Case> cases{
        {"", {}, {"天", "一"}, "一、天"},
        {"二、五", {false, true, false, false, true, false, false}, {}, "二、五"},
        {"二、五", {false, true, false, false, true, false, false}, {"二", "五"}, ""},
        {"星期二", {}, {"六"}, "六"},
        {"一、一、八", {true, false, false, false, false, false, false}, {}, "一"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        auto delegate = std::make_shared<WeekRecorder>();
        auto sheet = QXWeekChoose::share();
        sheet->addVtoTominWeek(delegate, c.current);
        EXPECT_EQ(sheet->ticked(), c.startsTicked);
        for (const auto& day : c.taps)
            tap(*sheet->sheet(), day);
        tap(*sheet, "确定");
        // The expected list has one entry even when the text is empty: confirming reports once,
        // whatever is ticked.
        EXPECT_EQ(delegate->got, std::vector<std::string>{c.reported});
        EXPECT_FALSE(QXWeekChoose::current());
    }

    auto delegate = std::make_shared<WeekRecorder>();
    auto sheet = QXWeekChoose::share();
    sheet->addVtoTominWeek(delegate, "一、三");
    shot("week-sheet");
    platform::finger::tapAt(*this->delegate->window(), {100, 100});
    EXPECT_EQ(QXWeekChoose::current(), sheet);
    tap(*sheet, "取消");
    EXPECT_FALSE(QXWeekChoose::current());
    EXPECT_TRUE(delegate->got.empty());
}

// ---- the participant limit

TEST_F(ScheduleEditorTest, TheLimitIsTheLeadingWholeNumberHeldIn32Bits)
{
    struct Case {
        const char* typed;
        bool pasted;
        std::optional<int> reported;
    };
    // Reading stops at the first character that is no digit, so 12ab gives 12 and 3.9 gives 3. A
    // number too large for an int is held at INT_MAX. Zero, a sign in front, letters and an empty
    // field are all refused. The texts with characters other than digits are pasted, the others
    // typed.
    const std::vector<Case> cases{
        {"007", false, 7},
        {"12ab", true, 12},
        {"3.9", true, 3},
        {"99999999999", false, INT_MAX},
        {"", false, std::nullopt},
        {"abc", true, std::nullopt},
        {"-5", true, std::nullopt},
        {"0", false, std::nullopt},
    };
    auto numbers = std::make_shared<NumberRecorder>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        numbers->got.clear();
        auto limit = std::make_shared<QXEditNumberViewController>();
        limit->setDelegate(numbers);
        stack(0)->pushViewController(limit, false);
        EXPECT_EQ(limit->textLabel()->text(), "输入最大人数");
        EXPECT_EQ(limit->numField()->text(), "") << "it always opens empty";
        platform::finger::tap(*limit->numField());
        if (c.pasted)
            ASSERT_TRUE(platform::finger::paste(*limit->numField(), c.typed));
        else
            ASSERT_TRUE(platform::finger::type(*limit->numField(), c.typed));
        // Wrapping the literal in std::string compares the characters; two bare const char
        // pointers would compare addresses.
        if (c.typed == std::string("007"))
            shot("limit-editor");
        platform::finger::tap(*limit->navView()->viewWithTag(QXEditNumberViewController::kConfirmTag));
        EXPECT_FALSE(limit->numField()->isFirstResponder());
        if (c.reported) {
            EXPECT_EQ(numbers->got, std::vector<int>{*c.reported});
            EXPECT_NE(top(0), limit);
        } else {
            EXPECT_EQ(lastToast(), "请输入正确的人数限制！");
            EXPECT_TRUE(numbers->got.empty());
            // Fatal, unlike its neighbours, because the tap on the back button only makes sense
            // while the limit editor is still on top.
            ASSERT_EQ(top(0), limit);
            platform::finger::tap(*limit->fhBut());
            EXPECT_TRUE(numbers->got.empty()) << "back reports nothing";
        }
        advance(3);
    }
}

} // namespace
