#pragma once

#include <string>

// Told the date confirmed on a QXSelectDate sheet ("1990-01-01"), only when it answers.
class QXSelectDateDelegate {
public:
    virtual ~QXSelectDateDelegate() = default;
    virtual bool respondsToSelectDate() const { return false; }
    virtual void selectDate(const std::string& date) {}
};
