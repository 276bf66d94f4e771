#pragma once

#include <memory>

namespace platform {

// Time sources of the main loop. now() is the wall clock, in seconds since 1970: the dates shown
// and sent, which a correction may set back or forth. uptime() counts seconds from an arbitrary
// start and only moves forward, as the phone's own clock does: timers and the lengths of things
// (a recording, an animation, a held finger) run on it. The app runs on the real clocks; tests
// install a ManualClock and move it with RunLoop::advance.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual double uptime() const = 0;
    virtual bool isManual() const { return false; }
};

class RealClock : public Clock {
public:
    double now() const override;
    double uptime() const override;
};

// Both readings start at the given date and move together, until set() corrects the wall clock.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1700000000.0) : uptime_(start) {}
    double now() const override { return uptime_ + wallOffset_; }
    double uptime() const override { return uptime_; }
    bool isManual() const override { return true; }
    // Sets the wall clock, as a correction does: the uptime, and the timers on it, carry on.
    void set(double seconds) { wallOffset_ = seconds - uptime_; }
    // Time passes (RunLoop::advance): both readings move on to the uptime given.
    void advanceTo(double uptime)
    {
        if (uptime > uptime_)
            uptime_ = uptime;
    }

private:
    double uptime_;
    double wallOffset_ = 0;
};

} // namespace platform
