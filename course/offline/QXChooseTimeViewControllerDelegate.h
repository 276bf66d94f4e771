#pragma once

#include <string>

// Told the schedule confirmed on the schedule editor, as the three texts of QXDayWeekTime.
class QXChooseTimeViewControllerDelegate {
public:
    virtual ~QXChooseTimeViewControllerDelegate() = default;
    virtual void getDayAndWeekAndTime(const std::string& day, const std::string& week, const std::string& time) = 0;
};
