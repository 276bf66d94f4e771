#pragma once

#include "platform/ui/DatePicker.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

// What the wheel sheets (QXSelectDate, QXDayChoose, QXTimeChoose) have in common: the shade's
// white sheet at the bottom with the "取消" / "确定" bar over a wheel, a date wheel preset to
// 1990-01-01 or a time wheel preset to 00:30. Each sheet decides what its buttons do and which
// class-wide slot they close.
class QXDateSheet : public platform::View {
public:
    static constexpr double kHeight = 250;

    // The cancel and confirm buttons of the bar.
    virtual void but1() = 0;
    virtual void but2() = 0;

    // Null once the sheet was confirmed.
    const std::shared_ptr<platform::DatePicker>& datePicker() const { return datePicker_; }
    const std::shared_ptr<platform::View>& sheet() const { return sheet_; }

protected:
    explicit QXDateSheet(platform::Rect frame);

    void buildSheet(platform::DatePickerMode mode = platform::DatePickerMode::Date);
    // The wheel's value as the text the screens and the server exchange, in the device's zone:
    // "yyyy-MM-dd" with the calendar year (not the year of the week), or "HH:mm".
    std::string pickedText() const;
    // A text in that form as the wheel's date (a minimum); none when it does not read so.
    std::optional<double> wheelDate(const std::string& text) const;
    // The wheel's lower bound, from such a text; one that does not read sets none.
    void setMinimum(const std::string& text);
    void dropPicker() { datePicker_.reset(); }

private:
    std::string pattern() const;

    platform::DatePickerMode mode_ = platform::DatePickerMode::Date;
    std::shared_ptr<platform::DatePicker> datePicker_;
    std::shared_ptr<platform::View> sheet_;
};
