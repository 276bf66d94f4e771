#pragma once

#include "tools/sampleserver/SampleClocks.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sampleserver {

// The server's one thread for deadlines: each task runs once its moment has come, on the server's
// steady clock (sampleUptime, which a test may hold still and move; while it is held the thread
// looks at it every few milliseconds) or on the machine's. Tasks run one after another on that
// thread and must be short: they answer a held request, look at the connections, or hand work on.
// stop() drops every task that has not run, so a wait that stop() must end is ended by whoever
// stops, not by its timer.
class SampleTimers {
public:
    using Task = std::function<void()>;
    using Id = unsigned long long;

    SampleTimers() = default;
    ~SampleTimers() { stop(); }
    SampleTimers(const SampleTimers&) = delete;
    SampleTimers& operator=(const SampleTimers&) = delete;

    // Starts the thread (again after a stop). Tasks are taken only while it runs: one scheduled
    // before the start or after the stop is dropped (its id is 0).
    void start();
    // Drops the tasks not yet run, waits for the one running, and ends the thread. Never from a task.
    void stop();
    bool isRunning() const;

    // Runs the task once the server's clock has moved on by so many seconds.
    Id after(double seconds, Task task);
    // Runs the task once the machine's clock has moved on by so many seconds.
    Id afterOnMachineClock(double seconds, Task task);
    // The task will not run, unless it is running already.
    void cancel(Id id);
    // Waits until the thread has run every task due by now and found nothing more due (at once
    // when it does not run): a test that moved the server's clock then sees what its deadlines did.
    bool waitUntilIdle(double boundSeconds);

private:
    using Clock = SampleUptimeClock;
    using Queue = std::map<std::pair<Clock::time_point, Id>, Task>;
    Id schedule(Queue& queue, Clock::time_point at, Task task);
    void run();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::condition_variable idle_;
    unsigned long long idlePasses_ = 0;
    Queue onUptime_;
    Queue onMachine_;
    std::map<Id, std::pair<Queue*, Clock::time_point>> places_;
    Id lastId_ = 0;
    bool running_ = false;
    std::thread thread_;
};

} // namespace sampleserver
