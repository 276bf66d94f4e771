#pragma once

#include "platform/ui/Control.h"

#include <optional>

namespace platform {

enum class DatePickerMode { Time, Date, DateAndTime };

// The spinning-wheel date picker. Dates are seconds since 1970, shown in the device's zone.
// The wheels never go past the minimum or maximum date: a date set below the minimum gives
// the minimum (above the maximum, the maximum). Only the user turning the wheels sends
// ValueChanged; setting the date from code sends nothing.
class DatePicker : public Control {
public:
    // Starts at the main loop's "now", in date-and-time mode, with no bounds.
    explicit DatePicker(Rect frame = {});

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode) { mode_ = mode; }

    double date() const { return date_; }
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return minimumDate_; }
    // A new bound moves the wheels onto it when the date lies beyond it.
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<double> date);

    // The user turns the wheels towards the date; they stop at a bound. ValueChanged goes out
    // when the date changed. False, and nothing moves, when the picker takes no touches
    // (disabled, or user interaction off). The time wheels turn hours and minutes only: the
    // picker keeps its day and takes the date's time of day (device zone), so 23:59 is as far
    // as they go.
    bool turnTo(double date);

    std::string typeName() const override { return "DatePicker"; }
    // "date=1990-01-01", "time=08:30" or "date=1990-01-01 08:30" by mode, then the bounds as
    // the wheels show them ("min=00:01" in time mode).
    void describe(std::vector<std::string>& properties) const override;

private:
    double clamped(double date) const;
    std::string wheelText(double date) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_;
    std::optional<double> minimumDate_;
    std::optional<double> maximumDate_;
};

} // namespace platform
