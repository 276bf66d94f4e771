/*
 * Holds one date and changes it by turning wheels, which the mode selects. The tracking hooks note
 * where a touch began and whether it moved, and endTracking converts it to a wheel and a number of
 * rows. turnWheel passes these to turned for the new date, and turnTo applies the bounds and sends
 * ValueChanged. Setting the date or a bound directly also clamps, but sends no event.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The value `step` rows on from value on a wheel of count values from first, going round.
int around(int value, int first, int count, int step)
{
    // C++ keeps the sign of a remainder, hence the added count: month 1 turned by -2 gives -2,
    // then 10, then month 11.
    return first + ((value - first + step) % count + count) % count;
}

int daysInMonth(const Calendar& calendar, int year, int month)
{
    DateComponents first;
    first.year = year;
    first.month = month;
    first.day = 1;
    first.hour = 12;
    const auto date = calendar.dateFromComponents(first);
    // A month the calendar cannot resolve counts as 31 days, so the wheel still has rows.
    return date ? calendar.daysInMonth(*date) : 31;
}

} // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(RunLoop::main().now()) {}

double DatePicker::clamped(double date) const
{
    // The minimum wins when the bounds cross, as the wheel is stopped at the earlier end first.
    if (maximumDate_ && date > *maximumDate_)
        date = *maximumDate_;
    // With a minimum of 20 and a maximum of 10, 15 first drops to 10 and then rises to 20.
    if (minimumDate_ && date < *minimumDate_)
        date = *minimumDate_;
    return date;
}

void DatePicker::setDate(double date, bool animated) { date_ = clamped(date); }

void DatePicker::setMinimumDate(std::optional<double> date)
{
    minimumDate_ = date;
    date_ = clamped(date_);
}

void DatePicker::setMaximumDate(std::optional<double> date)
{
    maximumDate_ = date;
    date_ = clamped(date_);
}

// Returns whether the control accepts turning, not whether the date changed: a turn held back by a
// bound still gives true.
bool DatePicker::turnTo(double date)
{
    if (!isEnabled() || !isUserInteractionEnabled())
        return false;
    const double before = date_;
    // Only the clock is taken from the wanted date and put on the present day, so a date from
    // another day does not move the day before the bounds apply.
    if (mode_ == DatePickerMode::Time) {
        const Calendar calendar;
        const DateComponents wanted = calendar.components(date);
        DateComponents onDay = calendar.components(date_);
        onDay.hour = wanted.hour;
        onDay.minute = wanted.minute;
        onDay.second = wanted.second;
        date = calendar.dateFromComponents(onDay).value_or(date);
    }
    date_ = clamped(date);
    // Compared after clamping, so turning further past a bound already reached sends nothing.
    if (date_ != before)
        sendActionsForControlEvents(ValueChanged);
    return true;
}

std::vector<DatePicker::Wheel> DatePicker::wheels() const
{
    switch (mode_) {
    case DatePickerMode::Date: return {Wheel::Year, Wheel::Month, Wheel::Day};
    case DatePickerMode::Time: return {Wheel::Hour, Wheel::Minute};
    case DatePickerMode::DateAndTime: break;
    }
    return {Wheel::Days, Wheel::Hour, Wheel::Minute};
}

int DatePicker::numberOfWheels() const { return static_cast<int>(wheels().size()); }

int DatePicker::wheelAtPoint(Point local) const
{
    const Rect b = bounds();
    // The width check also keeps the column division below from dividing by zero.
    if (!b.contains(local) || b.width() <= 0)
        return -1;
    const int count = numberOfWheels();
    // Columns are equally wide: 250 into a width of 300 with three wheels gives 250 / 100, column
    // 2. The clamp keeps rounding at the right edge from giving column 3.
    return std::clamp(static_cast<int>((local.x - b.x()) / (b.width() / count)), 0, count - 1);
}

// The date with one wheel moved by rows, before the bounds are applied.
double DatePicker::turned(Wheel wheel, int rows) const
{
    const Calendar calendar;
    // This wheel moves through real days and carries into the next month. The others go round
    // without carrying: minute 59 plus one row is minute 0 of the same hour.
    if (wheel == Wheel::Days)
        return calendar.dateByAddingDays(date_, rows);
    DateComponents c = calendar.components(date_);
    switch (wheel) {
    case Wheel::Year: c.year = std::max(1, c.year + rows); break;
    case Wheel::Month: c.month = around(c.month, 1, 12, rows); break;
    case Wheel::Day: c.day = around(c.day, 1, daysInMonth(calendar, c.year, c.month), rows); break;
    case Wheel::Hour: c.hour = around(c.hour, 0, 24, rows); break;
    case Wheel::Minute: c.minute = around(c.minute, 0, 60, rows); break;
    case Wheel::Days: break;
    }
    // The day wheel holds no day past the month's end: 31 March turned to February is its last day.
    c.day = std::min(c.day, daysInMonth(calendar, c.year, c.month));
    // If the calendar cannot build the result, the present date stands and the turn changes
    // nothing.
    return calendar.dateFromComponents(c).value_or(date_);
}

std::string DatePicker::wheelTitle(int wheel, int step) const
{
    const auto all = wheels();
    if (wheel < 0 || wheel >= static_cast<int>(all.size()))
        return {};
    const Calendar calendar;
    const DateComponents now = calendar.components(date_);
    switch (all[static_cast<size_t>(wheel)]) {
    // The year wheel does not go round; rows before year 1 are blank, matching the stop at 1 in
    // turned.
    case Wheel::Year: return now.year + step >= 1 ? format("%d年", now.year + step) : std::string();
    case Wheel::Month: return format("%d月", around(now.month, 1, 12, step));
    case Wheel::Day: return format("%d日", around(now.day, 1, calendar.daysInMonth(date_), step));
    case Wheel::Hour: return format("%02d", around(now.hour, 0, 24, step));
    case Wheel::Minute: return format("%02d", around(now.minute, 0, 60, step));
    case Wheel::Days: break;
    }
    const DateComponents day = calendar.components(calendar.dateByAddingDays(date_, step));
    return format("%d月%d日", day.month, day.day);
}

bool DatePicker::turnWheel(int wheel, int rows)
{
    const auto all = wheels();
    if (wheel < 0 || wheel >= static_cast<int>(all.size()))
        return false;
    // The index is a position in the present mode's list, so 0 means the year in Date mode but the
    // hour in Time mode.
    return turnTo(turned(all[static_cast<size_t>(wheel)], rows));
}

bool DatePicker::beginTracking(Point local)
{
    touchStart_ = local;
    touchMoved_ = false;
    return true;
}

bool DatePicker::continueTracking(Point local)
{
    // Once set it stays set, so a finger that returns to its starting point ends a drag of 0 rows,
    // not a tap.
    touchMoved_ = touchMoved_ || local != touchStart_;
    return true;
}

void DatePicker::endTracking(Point local)
{
    // The starting point picks the wheel, so a drag that drifts sideways still turns the one it
    // began on.
    const int wheel = wheelAtPoint(touchStart_);
    if (wheel < 0)
        return;
    // A drag carries the rows under the finger along; a tap asks for the row it landed on.
    const double rows = touchMoved_ || local != touchStart_ ? (touchStart_.y - local.y) / kRowHeight
                                                            : (local.y - bounds().midY()) / kRowHeight;
    // Rounds to the nearest row: ending at a y 1.6 row heights below the starting value turns 2
    // rows forward, while less than half a row turns nothing.
    if (const int whole = static_cast<int>(std::lround(rows)); whole != 0)
        turnWheel(wheel, whole);
}

std::string DatePicker::wheelText(double date) const
{
    switch (mode_) {
    case DatePickerMode::Date: return DateFormatter("yyyy-MM-dd").format(date);
    case DatePickerMode::Time: return DateFormatter("HH:mm").format(date);
    case DatePickerMode::DateAndTime: break;
    }
    return DateFormatter("yyyy-MM-dd HH:mm").format(date);
}

void DatePicker::describe(std::vector<std::string>& properties) const
{
    // The bounds use the same mode-dependent text, so in Time mode they show only their clock part
    // although full dates are compared.
    properties.push_back((mode_ == DatePickerMode::Time ? "time=" : "date=") + wheelText(date_));
    if (minimumDate_)
        properties.push_back("min=" + wheelText(*minimumDate_));
    if (maximumDate_)
        properties.push_back("max=" + wheelText(*maximumDate_));
    Control::describe(properties);
}

} // namespace platform
