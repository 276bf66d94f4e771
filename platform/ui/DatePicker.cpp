#include "platform/ui/DatePicker.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

std::string dayText(double date) { return DateFormatter("yyyy-MM-dd").format(date); }

} // namespace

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
    date_ = clamped(date);
    if (date_ != before)
        sendActionsForControlEvents(ValueChanged);
    return true;
}

void DatePicker::describe(std::vector<std::string>& properties) const
{
    switch (mode_) {
    case DatePickerMode::Date: properties.push_back("date=" + dayText(date_)); break;
    case DatePickerMode::Time: properties.push_back("time=" + DateFormatter("HH:mm").format(date_)); break;
    case DatePickerMode::DateAndTime:
        properties.push_back("date=" + DateFormatter("yyyy-MM-dd HH:mm").format(date_));
        break;
    }
    if (minimumDate_)
        properties.push_back("min=" + dayText(*minimumDate_));
    if (maximumDate_)
        properties.push_back("max=" + dayText(*maximumDate_));
    Control::describe(properties);
}

} // namespace platform
