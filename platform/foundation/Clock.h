#pragma once

#include <memory>

namespace platform {

// Time source of the main loop, in seconds since 1970. The app runs on the real clock;
// tests install a ManualClock and move it with RunLoop::advance.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isManual() const { return false; }
};

class RealClock : public Clock {
public:
    double now() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1700000000.0) : now_(start) {}
    double now() const override { return now_; }
    bool isManual() const override { return true; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_;
};

} // namespace platform
