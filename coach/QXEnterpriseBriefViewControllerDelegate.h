#pragma once

#include <string>

// Told the venue's introduction as it was just saved.
class QXEnterpriseBriefViewControllerDelegate {
public:
    virtual ~QXEnterpriseBriefViewControllerDelegate() = default;
    virtual void setSign(const std::string& sign) = 0;
};
