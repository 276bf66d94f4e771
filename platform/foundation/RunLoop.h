#pragma once

#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class RunLoop;

// A timer on the main loop. The loop keeps a scheduled timer (and so whatever its
// callback captures) alive until it is invalidated or, when it does not repeat, has fired.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    void invalidate();
    bool isValid() const { return valid_; }
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    // When it fires next, on the loop's uptime.
    double fireDate() const { return fireDate_; }
    // Fires now, outside the schedule; a non-repeating timer is then invalidated.
    void fire();

private:
    friend class RunLoop;
    Timer(RunLoop& loop, double interval, bool repeats, std::function<void(Timer&)> action);

    RunLoop& loop_;
    uint64_t id_ = 0;
    double interval_;
    bool repeats_;
    double fireDate_ = 0;
    bool valid_ = true;
    std::function<void(Timer&)> action_;
};

// The one main loop: posted tasks, timers and delayed calls all run on the main thread.
// post() may be called from any thread; everything else belongs to the main thread.
class RunLoop {
public:
    static RunLoop& main();

    // Queues a task for a later turn of the loop. Thread-safe.
    void post(std::function<void()> task);
    // From another thread: runs the task on the main loop and waits until it has run.
    // On the main thread itself the task runs at once.
    void postAndWait(std::function<void()> task);

    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action);
    // A one-shot call after a delay; invalidate the returned timer to cancel it.
    std::shared_ptr<Timer> performAfterDelay(double delay, std::function<void()> action);

    // The wall clock: dates.
    double now() const;
    // The monotonic clock that timers run on: lengths of time, unmoved when the date is set.
    double uptime() const;
    const Clock& clock() const { return *clock_; }
    void setClock(std::shared_ptr<Clock> clock);
    bool usesManualClock() const { return clock_->isManual(); }

    // Manual clock only: moves time (both of its readings) forward in steps, firing each due timer
    // at its own time and running the posted tasks between them.
    void advance(double seconds);

    // Runs what is due: posted tasks, then timers whose time has come. Waits up to
    // maxWait seconds of real time for work to arrive when there is none. Returns
    // whether anything ran.
    bool runOnce(double maxWait = 0);
    // Runs the loop until the predicate holds or timeout seconds of real time pass.
    bool runUntil(const std::function<bool()>& done, double timeout = 5.0);
    // Runs tasks that are already posted (and those they post), without waiting.
    void drain();
    void run();
    void stop();

    // Called on the main thread after a turn of run() that ran tasks or timers, before the loop
    // waits again: where a window draws what the turn changed, as the platform commits its
    // drawing before its loop sleeps. Empty: nothing is called.
    void setTurnObserver(std::function<void()> observer) { turnObserver_ = std::move(observer); }

    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    // Drops every posted task and timer, and what each holds, now; what goes with them and posts
    // or schedules again is dropped too. The app's end does it before the process's statics go.
    void discardPending();
    // Tests: drops every task and timer and makes the calling thread the main thread.
    void reset();
    size_t pendingTimerCount() const { return timers_.size(); }

private:
    friend class Timer;
    RunLoop();
    void schedule(const std::shared_ptr<Timer>& timer);
    void unschedule(Timer& timer);
    bool runPostedTasks();
    bool fireDueTimers();
    double nextFireDate() const;

    std::shared_ptr<Clock> clock_;
    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    // Ordered by fire date (uptime), then by scheduling order, so timers due at once fire in order.
    std::multimap<std::pair<double, uint64_t>, std::shared_ptr<Timer>> timers_;
    uint64_t nextTimerId_ = 1;
    bool stopped_ = false;
    std::function<void()> turnObserver_;
};

} // namespace platform
