#pragma once

#include <string>

// Told the free-time item composed on a QXPrivateTimeViewController, such as
// "星期一、三     08:00至09:30".
class QXPrivateTimeViewControllerDelegate {
public:
    virtual ~QXPrivateTimeViewControllerDelegate() = default;
    virtual void getTimeStr(const std::string& item) = 0;
};
