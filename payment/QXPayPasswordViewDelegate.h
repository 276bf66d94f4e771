#pragma once

#include <string>

// What the pay-password pop-up reports. Both are optional: a delegate overrides what it answers.
class QXPayPasswordViewDelegate {
public:
    virtual ~QXPayPasswordViewDelegate() = default;

    // Set mode: true once the server took the new password. Update mode: the server's answer.
    virtual void setSuccess(bool success) {}
    // Input mode: the five characters typed.
    virtual void getPassWord(const std::string& passWord) {}
};
