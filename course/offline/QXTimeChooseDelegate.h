#pragma once

#include <cstdint>
#include <string>

// Told the time confirmed on a QXTimeChoose sheet ("19:00") with the index its caller gave.
class QXTimeChooseDelegate {
public:
    virtual ~QXTimeChooseDelegate() = default;
    virtual void getTimeAnd(const std::string& time, std::int32_t index) = 0;
};
