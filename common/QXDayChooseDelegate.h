#pragma once

#include <cstdint>
#include <string>

// Told the date confirmed on a QXDayChoose sheet ("2024-03-10") with the index its caller gave,
// only when it answers.
class QXDayChooseDelegate {
public:
    virtual ~QXDayChooseDelegate() = default;
    virtual bool respondsToGetDayAnd() const { return false; }
    virtual void getDayAnd(const std::string& day, std::int32_t index) {}
};
