/*
 * Runs deferred tasks one at a time on a single thread, taking them from two maps ordered by
 * deadline, one for each clock. Scheduling stores the task in its map and its position in places_,
 * then wakes the thread through changed_; the thread removes both before it runs the task. One
 * mutex guards this state and is released while a task runs, so a task may itself schedule or
 * cancel. Each pass that finds nothing due is counted and signalled through idle_.
 */
#include "tools/sampleserver/SampleTimers.h"

#include <algorithm>
#include <optional>

namespace sampleserver {

namespace {

// How often a held clock is looked at: a test that moves it sees its deadlines pass at once.
constexpr auto kHeldClockLook = std::chrono::milliseconds(10);

// A negative delay counts as 0, so its task is due at once.
SampleUptimeClock::duration timerDelay(double seconds)
{
    return std::chrono::duration_cast<SampleUptimeClock::duration>(std::chrono::duration<double>(std::max(seconds, 0.0)));
}

} // namespace

void SampleTimers::start()
{
    std::lock_guard lock(mutex_);
    if (running_)
        return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void SampleTimers::stop()
{
    std::thread ending;
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        onUptime_.clear();
        onMachine_.clear();
        places_.clear();
        // Moved out under the lock but joined after its release: run() needs the mutex to see that
        // running_ is false and leave.
        ending = std::move(thread_);
    }
    changed_.notify_all();
    idle_.notify_all();
    if (ending.joinable())
        ending.join();
}

bool SampleTimers::isRunning() const
{
    std::lock_guard lock(mutex_);
    return running_;
}

SampleTimers::Id SampleTimers::after(double seconds, Task task)
{
    return schedule(onUptime_, sampleUptime() + timerDelay(seconds), std::move(task));
}

SampleTimers::Id SampleTimers::afterOnMachineClock(double seconds, Task task)
{
    return schedule(onMachine_, Clock::now() + timerDelay(seconds), std::move(task));
}

SampleTimers::Id SampleTimers::schedule(Queue& queue, Clock::time_point at, Task task)
{
    Id id = 0;
    {
        std::lock_guard lock(mutex_);
        if (!running_)
            return 0;
        // Ids start at 1, which leaves 0 for a dropped task. As the second half of the key, the id
        // also keeps tasks with equal deadlines apart, in the order they were scheduled.
        id = ++lastId_;
        queue.emplace(std::pair(at, id), std::move(task));
        places_.emplace(id, std::pair(&queue, at));
    }
    changed_.notify_all();
    return id;
}

void SampleTimers::cancel(Id id)
{
    std::lock_guard lock(mutex_);
    const auto place = places_.find(id);
    if (place == places_.end())
        return;
    place->second.first->erase({place->second.second, id});
    places_.erase(place);
}

bool SampleTimers::waitUntilIdle(double boundSeconds)
{
    std::unique_lock lock(mutex_);
    const auto seen = idlePasses_;
    // A pass that began before this call may have missed what is due now: the next one counts.
    changed_.notify_all();
    // False when the bound passes first. From inside a task this could only time out, since no
    // pass is counted until that task returns.
    return idle_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return idlePasses_ > seen || !running_; });
}

void SampleTimers::run()
{
    std::unique_lock lock(mutex_);
    while (running_) {
        // The machine's clock first, then the server's (which a test's clock reads under a lock of its own).
        const auto machineNow = Clock::now();
        const auto uptimeNow = sampleUptime();
        Queue* due = nullptr;
        if (!onMachine_.empty() && onMachine_.begin()->first.first <= machineNow)
            due = &onMachine_;
        else if (!onUptime_.empty() && onUptime_.begin()->first.first <= uptimeNow)
            due = &onUptime_;
        if (due) {
            auto first = due->begin();
            places_.erase(first->first.second);
            Task task = std::move(first->second);
            due->erase(first);
            lock.unlock();
            task();
            lock.lock();
            // Reads both clocks again, so whatever fell due during the task runs before a pass
            // counts as idle.
            continue;
        }
        // Everything due has run.
        ++idlePasses_;
        idle_.notify_all();
        std::optional<Clock::duration> wait;
        if (!onMachine_.empty())
            wait = onMachine_.begin()->first.first - machineNow;
        if (!onUptime_.empty()) {
            const Clock::duration left =
                sampleUptimeIsHeld() ? Clock::duration(kHeldClockLook) : onUptime_.begin()->first.first - uptimeNow;
            // The nearer deadline wins: with a machine task 4 ms away and the server's clock held,
            // the wait is 4 ms, not 10.
            wait = wait ? std::min(*wait, left) : left;
        }
        if (wait)
            changed_.wait_for(lock, *wait);
        else
            changed_.wait(lock);
    }
}

} // namespace sampleserver
