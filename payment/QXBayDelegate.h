#pragma once

// What the payment launcher reports. Both are optional: a delegate overrides what it answers.
class QXBayDelegate {
public:
    virtual ~QXBayDelegate() = default;

    virtual void paySuccess() {}
    virtual void payFailure() {}
};
