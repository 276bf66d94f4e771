#pragma once

#include "platform/ui/Control.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class DatePickerMode { Time, Date, DateAndTime };

// The spinning-wheel date picker. Dates are seconds since 1970, shown in the device's zone.
// The wheels never go past the minimum or maximum date: a date set below the minimum gives
// the minimum (above the maximum, the maximum). Only the user turning the wheels sends
// ValueChanged; setting the date from code sends nothing.
//
// The wheels, left to right: year, month, day in date mode; hour, minute in time mode; the
// day, hour, minute in date-and-time mode. Each rests on one row in the middle of the picker,
// the wheels sharing its width equally. Months, the days of a month, hours and minutes go
// round (00 follows 23) without carrying into their neighbour, as on the phone; years and the
// days of the date-and-time wheel run on.
class DatePicker : public Control {
public:
    // A row of a wheel, as tall as a picker view's.
    static constexpr double kRowHeight = 32;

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

    int numberOfWheels() const;
    // The wheel under a point of the picker's own, -1 when none is.
    int wheelAtPoint(Point local) const;
    // What a wheel shows `step` rows below the row it rests on (above it for a negative step);
    // empty where the wheel has no row (a year before 1).
    std::string wheelTitle(int wheel, int step) const;
    // The user turns one wheel by rows (positive: later values) and lets it rest there: the
    // other wheels keep their values (a day past the end of a new month becomes its last day),
    // then the picker springs back within its bounds and tells ValueChanged as turnTo does.
    // False when the picker has no such wheel or takes no touches.
    bool turnWheel(int wheel, int rows);

    std::string typeName() const override { return "DatePicker"; }
    // "date=1990-01-01", "time=08:30" or "date=1990-01-01 08:30" by mode, then the bounds as
    // the wheels show them ("min=00:01" in time mode).
    void describe(std::vector<std::string>& properties) const override;

protected:
    // A finger on the wheels: dragged, it turns the wheel it went down on by a row per
    // kRowHeight (a finger moving up brings later rows); lifted where it went down, it brings
    // the row it tapped to the middle.
    bool beginTracking(Point local) override;
    bool continueTracking(Point local) override;
    void endTracking(Point local) override;

private:
    enum class Wheel { Year, Month, Day, Days, Hour, Minute };

    std::vector<Wheel> wheels() const;
    double clamped(double date) const;
    double turned(Wheel wheel, int rows) const;
    std::string wheelText(double date) const;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    double date_;
    std::optional<double> minimumDate_;
    std::optional<double> maximumDate_;
    Point touchStart_;
    bool touchMoved_ = false;
};

} // namespace platform
