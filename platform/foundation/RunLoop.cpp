/*
 * Runs posted tasks and timed actions in turns on one thread. Other threads hand work in through
 * post(), which queues under the mutex and wakes the loop; a turn (runOnce) takes the queue as a
 * batch, then fires due timers in key order, with another batch after each timer. The timer map
 * has no lock, so timers belong to the loop's thread. With a manual clock, timers wait until
 * advance() moves time from one fire date to the next.
 */
#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <future>

namespace platform {

namespace {
// Clock steps add up in floating point; a timer due within a microsecond of now is due.
constexpr double kTimeSlack = 1e-6;
}

Timer::Timer(RunLoop& loop, double interval, bool repeats, std::function<void(Timer&)> action)
    : loop_(loop), interval_(interval), repeats_(repeats), action_(std::move(action))
{
}

void Timer::invalidate()
{
    if (!valid_)
        return;
    valid_ = false;
    loop_.unschedule(*this);
    // The action may hold its target; letting go of it ends the target's extra life.
    auto keep = shared_from_this();
    auto action = std::move(action_);
    action_ = nullptr;
}

void Timer::fire()
{
    if (!valid_)
        return;
    auto self = shared_from_this();
    // A copy, as invalidate() below empties action_ for a one-shot timer before the call.
    auto action = action_;
    if (!repeats_)
        invalidate();
    if (action)
        action(*self);
}

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

// The constructing thread becomes the main thread, so the first call of main() decides it until
// reset().
RunLoop::RunLoop() : clock_(std::make_shared<RealClock>()), mainThread_(std::this_thread::get_id()) {}

void RunLoop::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void RunLoop::postAndWait(std::function<void()> task)
{
    if (isMainThread()) {
        task();
        return;
    }
    // Shared, because std::function needs a copyable callable and a promise cannot be copied. If
    // discardPending() drops the task, the promise goes with it, which also ends the wait.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    post([task = std::move(task), done] {
        task();
        done->set_value();
    });
    finished.wait();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, std::function<void(Timer&)> action)
{
    auto timer = std::shared_ptr<Timer>(new Timer(*this, interval, repeats, std::move(action)));
    timer->fireDate_ = uptime() + interval;
    schedule(timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::performAfterDelay(double delay, std::function<void()> action)
{
    return scheduleTimer(delay, false, [action = std::move(action)](Timer&) { action(); });
}

double RunLoop::now() const { return clock_->now(); }

double RunLoop::uptime() const { return clock_->uptime(); }

void RunLoop::setClock(std::shared_ptr<Clock> clock) { clock_ = std::move(clock); }

void RunLoop::schedule(const std::shared_ptr<Timer>& timer)
{
    // A fresh id on each scheduling puts a repeating timer behind those already waiting for the
    // same date. fireDate_ and id_ form the map key, so neither may change while the timer is in
    // the map.
    timer->id_ = nextTimerId_++;
    timers_.emplace(std::make_pair(timer->fireDate_, timer->id_), timer);
}

void RunLoop::unschedule(Timer& timer)
{
    auto range = timers_.equal_range({timer.fireDate_, timer.id_});
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.get() == &timer) {
            timers_.erase(it);
            return;
        }
    }
}

bool RunLoop::runPostedTasks()
{
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        // Swapped out so tasks run without the lock and may post; what they post waits for the
        // next batch.
        batch.swap(tasks_);
    }
    for (auto& task : batch)
        task();
    return !batch.empty();
}

bool RunLoop::fireDueTimers()
{
    bool fired = false;
    const double current = uptime();
    while (!timers_.empty() && timers_.begin()->first.first <= current + kTimeSlack) {
        auto timer = timers_.begin()->second;
        timers_.erase(timers_.begin());
        if (timer->repeats_ && timer->valid_) {
            // Keep the beat: the next fire date follows the scheduled one, skipping missed beats.
            double next = timer->fireDate_ + timer->interval_;
            // With an interval of 0 the timer would stay due within this same pass and loop
            // forever; 0.0001 s lies past the slack.
            if (timer->interval_ <= 0)
                next = current + 0.0001;
            // Interval 1, scheduled at 10, run at 13.5: next goes from 11 to 14. With a manual
            // clock nothing is skipped, so missed beats still fire.
            while (next <= current && timer->interval_ > 0 && !usesManualClock())
                next += timer->interval_;
            timer->fireDate_ = next;
            // Rescheduled before the action runs, so that the action can invalidate the timer and
            // take it out of the map again.
            schedule(timer);
            auto action = timer->action_;
            if (action)
                action(*timer);
        } else {
            timer->valid_ = false;
            auto action = std::move(timer->action_);
            timer->action_ = nullptr;
            if (action)
                action(*timer);
        }
        fired = true;
        runPostedTasks();
    }
    return fired;
}

double RunLoop::nextFireDate() const
{
    return timers_.empty() ? -1 : timers_.begin()->first.first;
}

bool RunLoop::runOnce(double maxWait)
{
    bool ran = runPostedTasks();
    ran = fireDueTimers() || ran;
    if (ran || maxWait <= 0)
        return ran;

    double wait = maxWait;
    // Sleeps no longer than the next timer: with maxWait 1 and a timer due in 0.2 s, 0.2 s. Real
    // waiting does not move a manual clock, so its timers do not count.
    if (!usesManualClock() && !timers_.empty())
        wait = std::min(wait, std::max(0.0, nextFireDate() - uptime()));
    {
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, std::chrono::duration<double>(wait), [this] { return !tasks_.empty() || stopped_; });
    }
    ran = runPostedTasks();
    ran = fireDueTimers() || ran;
    return ran;
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeout)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(timeout));
    drain();
    while (!done()) {
        const double left = duration<double>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Short slices, so a condition that changes without waking the loop is still noticed soon.
        runOnce(std::min(left, 0.05));
    }
    return true;
}

void RunLoop::drain()
{
    // Capped, as a task that posts itself again would keep this going forever.
    for (int guard = 0; guard < 10000 && runPostedTasks(); ++guard) {
    }
    if (!usesManualClock())
        fireDueTimers();
}

void RunLoop::advance(double seconds)
{
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    if (!manual)
        return;
    const double target = manual->uptime() + seconds;
    drain();
    // Advancing 5 s from 0 with a 2 s repeating timer fires at 2 and 4 and ends at 5. The map is
    // read anew each step, so timers that actions add before the target fire too.
    while (!timers_.empty() && timers_.begin()->first.first <= target + kTimeSlack) {
        manual->advanceTo(timers_.begin()->first.first);
        fireDueTimers();
        drain();
    }
    manual->advanceTo(target);
    drain();
}

void RunLoop::run()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopped_)
                return;
        }
        if (runOnce(1.0) && turnObserver_)
            turnObserver_();
    }
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

void RunLoop::discardPending()
{
    // What a dropped task or timer holds may post or schedule again as it goes (a held connection
    // tells the loop it is idle, a screen stops its timers): everything is let go outside the
    // lock, and what that adds is dropped too.
    for (;;) {
        decltype(tasks_) dropped; // goes after the lock
        {
            std::lock_guard lock(mutex_);
            dropped.swap(tasks_);
        }
        auto timers = std::move(timers_);
        timers_.clear();
        if (dropped.empty() && timers.empty())
            return;
        for (auto& [key, timer] : timers) {
            // Marked invalid first, so an invalidate() called by something the action releases
            // returns at once.
            timer->valid_ = false;
            auto action = std::move(timer->action_);
            timer->action_ = nullptr;
        }
    }
}

void RunLoop::reset()
{
    // Fire dates were reckoned on the old clock, so timers go before the clock is replaced.
    discardPending();
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
    }
    mainThread_ = std::this_thread::get_id();
    clock_ = std::make_shared<RealClock>();
    turnObserver_ = nullptr;
}

} // namespace platform
