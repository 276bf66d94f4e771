#pragma once

#include "platform/ui/DatePicker.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

// What the two date sheets (QXSelectDate, QXDayChoose) have in common: the shade's white sheet
// at the bottom with the "取消" / "确定" bar over a date wheel preset to 1990-01-01. Each sheet
// decides what its buttons do and which class-wide slot they close.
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

    void buildSheet();
    // The wheel's date as the text the screens and the server exchange: "yyyy-MM-dd" in the
    // device's zone, with the calendar year (not the year of the week).
    std::string pickedDate() const;
    void dropPicker() { datePicker_.reset(); }

private:
    void addLine(double y);
    void addBarButton(double x, const std::string& title, const std::string& color, const std::string& pressedColor,
                      void (QXDateSheet::*action)());

    std::shared_ptr<platform::DatePicker> datePicker_;
    std::shared_ptr<platform::View> sheet_;
};
