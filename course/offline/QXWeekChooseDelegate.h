#pragma once

#include <string>

// Told the weekdays confirmed on a QXWeekChoose sheet: "一、天", or "" when none is ticked.
class QXWeekChooseDelegate {
public:
    virtual ~QXWeekChooseDelegate() = default;
    virtual void getWeek(const std::string& week) = 0;
};
