#include "platform/ui/DatePicker.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

DatePicker::DatePicker(Rect frame) : Control(frame), date_(RunLoop::main().now()) {}

double DatePicker::clamped(double date) const
{
    // The minimum wins when the bounds cross, as the wheel is stopped at the earlier end first.
    if (maximumDate_ && date > *maximumDate_)
        date = *maximumDate_;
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

bool DatePicker::turnTo(double date)
{
    if (!isEnabled() || !isUserInteractionEnabled())
        return false;
    const double before = date_;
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
    if (date_ != before)
        sendActionsForControlEvents(ValueChanged);
    return true;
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
    properties.push_back((mode_ == DatePickerMode::Time ? "time=" : "date=") + wheelText(date_));
    if (minimumDate_)
        properties.push_back("min=" + wheelText(*minimumDate_));
    if (maximumDate_)
        properties.push_back("max=" + wheelText(*maximumDate_));
    Control::describe(properties);
}

} // namespace platform
