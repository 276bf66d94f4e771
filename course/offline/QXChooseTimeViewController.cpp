/*
 * Lets the user fill in a schedule row by row and reports it on confirm. Tapping a row opens a
 * shared picker; the day and time pickers are given an index code and answer with it, positionOf
 * turns the code into a row, and fill writes the label. The labels in values_ are the only store
 * of the choices, and schedule() reads them back for both confirm and preview. isHd_ selects the
 * rows as well as the accepted codes, so it has to be set before the view loads and stay the same
 * afterwards.
 */
#include "course/offline/QXChooseTimeViewController.h"

#include "common/QXData.h"
#include "common/QXDayChoose.h"
#include "common/QXFormParts.h"
#include "course/offline/QXLookCalls.h"
#include "course/offline/QXTimeChoose.h"
#include "course/offline/QXWeekChoose.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/Toast.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <array>

namespace {

using platform::Rect;

// Row i starts at y 80 + 50 * i, so the preview row at position 5 runs from 330 to 370.
constexpr double kFirstRowY = 80;
constexpr double kRowStep = 50;
constexpr double kRowHeight = 40;

// Rows of course mode and of single-day mode, by position.
enum CourseRow : size_t { kStartDay, kEndDay, kWeek, kStartTime, kEndTime, kPreview };
// Positions overlap between the modes: 1 is kEndDay in course mode and kDayStart in single-day
// mode, so a position means nothing without isHd_.
enum DayRow : size_t { kDay, kDayStart, kDayEnd };

// The order has to follow CourseRow, because the array index becomes the row's position, its tag
// and its place in values_.
constexpr std::array<const char*, 6> kCourseRows{"课程开始日期", "课程结束日期", "上课星期", "课程开始时间", "课程结束时间", "预览课程课时"};
constexpr std::array<const char*, 3> kActivityRows{"活动日期", "活动开始时间", "活动结束时间"};
constexpr std::array<const char*, 3> kAppointmentRows{"预约日期", "预约开始时间", "预约结束时间"};

// What each value asks for when it is missing, in the order they are checked.
struct Needed {
    size_t position;
    const char* toast;
};
// kPreview is left out because that row never holds a value; listing it would make every course
// schedule count as incomplete.
constexpr std::array<Needed, 5> kCourseNeeds{{{kStartDay, "请选择课程开始日期！"},
                                              {kEndDay, "请选择课程结束日期！"},
                                              {kWeek, "请选择课程上课星期！"},
                                              {kStartTime, "请选择课程开始时间！"},
                                              {kEndTime, "请选择课程结束时间！"}}};
constexpr std::array<Needed, 3> kDayNeeds{{{kDay, "请选择活动日期！"},
                                           {kDayStart, "请选择活动开始时间！"},
                                           {kDayEnd, "请选择活动结束时间！"}}};

// The row a picker's index code fills in the mode; none for a code of the other mode.
std::optional<size_t> positionOf(bool isHd, std::int32_t index)
{
    // Code 1001 gives position 1 in single-day mode; in course mode it gives none, and fill then
    // ignores the value.
    switch (index) {
    case 1000: return isHd ? std::optional<size_t>(kDay) : std::nullopt;
    case 1001: return isHd ? std::optional<size_t>(kDayStart) : std::nullopt;
    case 1002: return isHd ? std::optional<size_t>(kDayEnd) : std::nullopt;
    case 2000: return isHd ? std::nullopt : std::optional<size_t>(kStartDay);
    case 2001: return isHd ? std::nullopt : std::optional<size_t>(kEndDay);
    case 2002: return isHd ? std::nullopt : std::optional<size_t>(kStartTime);
    case 2003: return isHd ? std::nullopt : std::optional<size_t>(kEndTime);
    default: return std::nullopt;
    }
}

// The end that a start bounds.
std::optional<size_t> endOf(bool isHd, size_t position)
{
    // Only a start has an end to return. The day of single-day mode, the weekdays and the ends
    // themselves give none, so choosing one of them never clears another row.
    if (isHd)
        return position == kDayStart ? std::optional<size_t>(kDayEnd) : std::nullopt;
    if (position == kStartDay)
        return kEndDay;
    if (position == kStartTime)
        return kEndTime;
    return std::nullopt;
}

// Written as "yyyy-MM-dd", the same form in which fill compares days as text.
std::string today() { return platform::DateFormatter("yyyy-MM-dd").format(platform::RunLoop::main().now()); }

} // namespace

void QXChooseTimeViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("编辑时间");
    addNavRightButton("确定", kConfirmTag);
    tieRows();
}

void QXChooseTimeViewController::tieRows()
{
    if (!isHd_) {
        for (size_t i = 0; i < kCourseRows.size(); ++i)
            addRow(i, kCourseRows[i], i != kPreview);
        return;
    }
    // isSr_ changes nothing but these names; positions, index codes and checks are shared by
    // activities and appointments, and course mode ignores it.
    const auto& names = isSr_ ? kAppointmentRows : kActivityRows;
    for (size_t i = 0; i < names.size(); ++i)
        addRow(i, names[i], true);
}

void QXChooseTimeViewController::addRow(size_t position, const std::string& name, bool withValue)
{
    const double width = platform::Screen::main().bounds().width() - 20;
    const int tag = kFirstRowTag + static_cast<int>(position);
    // The closure keeps only a weak screen and the tag, and finds the button again when tapped.
    // Holding the screen or the button itself would tie the view tree into a cycle.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    auto value = QXFormParts::valueRow(*view(), Rect(10, kFirstRowY + kRowStep * position, width, kRowHeight), name, tag,
                                       [weakSelf, tag] {
                                           auto self = std::static_pointer_cast<QXChooseTimeViewController>(weakSelf.lock());
                                           auto row = self ? std::dynamic_pointer_cast<platform::Button>(
                                                                 self->view()->viewWithTag(tag))
                                                           : nullptr;
                                           if (row)
                                               self->isHd_ ? self->hdBut(*row) : self->kcBut(*row);
                                       });
    // The preview row gets a label as well, only hidden, so that values_ has one entry for each
    // position. For the same reason rows must be added in order, starting at position 0.
    value->setHidden(!withValue);
    values_.push_back(value);
}

std::string QXChooseTimeViewController::valueAt(size_t position) const
{
    // A position without a row reads like a row with nothing chosen, so callers need no range
    // check of their own.
    return position < values_.size() ? values_[position]->text() : std::string();
}

void QXChooseTimeViewController::onClick(platform::Button& sender)
{
    switch (sender.tag()) {
    case 1: QXLogViewController::onClick(sender); break;
    case kConfirmTag: confirm(); break;
    default: break;
    }
}

void QXChooseTimeViewController::kcBut(platform::Button& sender)
{
    // Tag 100 gives position 0. A tag below 100 would wrap round to a huge size_t and land in the
    // default case.
    switch (static_cast<size_t>(sender.tag() - kFirstRowTag)) {
    case kStartDay: openDay(2000, today()); break;
    case kEndDay:
        // The start date is handed to the picker as its minimum, so it has to be chosen before the
        // end date.
        if (valueAt(kStartDay).empty())
            toast("请先选择课程开始日期！");
        else
            openDay(2001, valueAt(kStartDay));
        break;
    case kWeek: {
        auto self = std::dynamic_pointer_cast<QXWeekChooseDelegate>(shared_from_this());
        QXWeekChoose::share()->addVtoTominWeek(self, valueAt(kWeek));
        break;
    }
    // No other row bounds a start time, so it gets a fixed minimum, where the end time gets the
    // chosen start.
    case kStartTime: openTime(2002, "00:01"); break;
    case kEndTime:
        if (valueAt(kStartTime).empty())
            toast("请先选择活动开始时间！");
        else
            openTime(2003, valueAt(kStartTime));
        break;
    case kPreview: preview(); break;
    default: break;
    }
}

void QXChooseTimeViewController::hdBut(platform::Button& sender)
{
    switch (static_cast<size_t>(sender.tag() - kFirstRowTag)) {
    case kDay: openDay(1000, today()); break;
    case kDayStart: openTime(1001, "00:01"); break;
    case kDayEnd:
        if (valueAt(kDayStart).empty())
            toast("请先选择活动开始时间！");
        else
            openTime(1002, valueAt(kDayStart));
        break;
    default: break;
    }
}

void QXChooseTimeViewController::openDay(std::int32_t index, const std::string& minimum)
{
    // Start and end dates go through the same shared picker, so the index code is what tells their
    // answers apart.
    QXDayChoose::share()->addVtoIndexTominDay(std::dynamic_pointer_cast<QXDayChooseDelegate>(shared_from_this()), index,
                                              minimum);
}

void QXChooseTimeViewController::openTime(std::int32_t index, const std::string& minimum)
{
    QXTimeChoose::share()->addVtoIndexTominDay(std::dynamic_pointer_cast<QXTimeChooseDelegate>(shared_from_this()), index,
                                               minimum);
}

void QXChooseTimeViewController::getDayAnd(const std::string& day, std::int32_t index) { fill(positionOf(isHd_, index), day); }

void QXChooseTimeViewController::getTimeAnd(const std::string& time, std::int32_t index)
{
    fill(positionOf(isHd_, index), time);
}

void QXChooseTimeViewController::getWeek(const std::string& week)
{
    // This callback carries no index code, so the mode is tested here. Without the test, weekdays
    // arriving in single-day mode would go to position 2, which is kDayEnd there, and overwrite
    // the end time.
    if (!isHd_)
        fill(kWeek, week);
}

void QXChooseTimeViewController::fill(std::optional<size_t> position, const std::string& value)
{
    // Drops codes of the other mode, and also any answer that arrives before the rows have been
    // built.
    if (!position || *position >= values_.size())
        return;
    // The new value is stored first and the end checked after it. With 09:00 to 10:00 chosen, a
    // new start of 11:00 clears the end, while a start of 10:00 keeps it, since only a greater
    // start counts as past it.
    values_[*position]->setText(value);
    // "yyyy-MM-dd" and "HH:mm" sort as they read.
    if (auto end = endOf(isHd_, *position); end && !valueAt(*end).empty() && value > valueAt(*end))
        values_[*end]->setText("");
}

std::optional<QXDayWeekTime> QXChooseTimeViewController::schedule()
{
    // Generic because the two tables are arrays of different lengths. It stops at the first empty
    // row, so the user sees one toast at a time.
    auto missing = [this](const auto& needs) {
        for (const Needed& need : needs) {
            if (valueAt(need.position).empty()) {
                toast(need.toast);
                return true;
            }
        }
        return false;
    };
    if (isHd_) {
        if (missing(kDayNeeds))
            return std::nullopt;
        return QXDayWeekTime::singleDay(valueAt(kDay), valueAt(kDayStart), valueAt(kDayEnd));
    }
    if (missing(kCourseNeeds))
        return std::nullopt;
    return QXDayWeekTime::course(valueAt(kStartDay), valueAt(kEndDay), valueAt(kWeek), valueAt(kStartTime),
                                 valueAt(kEndTime));
}

void QXChooseTimeViewController::confirm()
{
    // When a value is missing, schedule() has already shown the toast; the screen stays open and
    // keeps what was chosen.
    const auto chosen = schedule();
    if (!chosen)
        return;
    // The delegate hears the schedule before the pop, so the screen below is up to date when it
    // returns. A delegate that no longer exists does not prevent the pop.
    if (auto delegate = delegate_.lock())
        delegate->getDayAndWeekAndTime(chosen->day, chosen->week, chosen->time);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXChooseTimeViewController::preview()
{
    // Passes the same checks as confirm, so an incomplete schedule brings up a toast instead of
    // the lessons. The delegate is told nothing and the screen stays.
    if (const auto chosen = schedule())
        QXLookCalls::share()->addVtoArr(QXData::calculationOfClassDayWeekTime(chosen->day, chosen->week, chosen->time));
}

void QXChooseTimeViewController::toast(const std::string& text) { platform::Toast::show(text, view().get()); }
