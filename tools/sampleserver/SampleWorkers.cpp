/*
 * Runs queued tasks on threads that are started on demand and leave when the queue is empty. A
 * thread cannot join itself, so a leaving one files its number, and the next enqueue or shutdown
 * joins it. The queue, thread map and counts are all guarded by one mutex, which is released while
 * a task runs.
 */
#include "tools/sampleserver/SampleWorkers.h"

#include <system_error>

namespace sampleserver {

void SampleWorkers::enqueue(std::function<void()> task)
{
    std::vector<std::thread> ended;
    std::function<void()> runHere;
    {
        std::lock_guard lock(mutex_);
        ended = takeEnded();
        tasks_.push_back(std::move(task));
        if (running_ < most_) {
            const unsigned number = nextNumber_++;
            try {
                // The new thread blocks on the mutex held here, so its map entry and the raised
                // count exist before it can look for tasks.
                threads_.emplace(number, std::thread([this, number] { work(number); }));
                ++running_;
            } catch (const std::system_error&) {
                // No thread to be had: a running one takes the task when it is free, else it
                // runs here.
                if (running_ == 0) {
                    // Still under the same lock, so the back is the task just pushed.
                    runHere = std::move(tasks_.back());
                    tasks_.pop_back();
                }
            }
        }
    }
    for (auto& thread : ended)
        thread.join();
    if (runHere)
        runHere();
}

void SampleWorkers::work(unsigned number)
{
    std::unique_lock lock(mutex_);
    while (!tasks_.empty()) {
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        // What the task held goes before the thread counts as ended.
        task = nullptr;
        lock.lock();
    }
    // Under the same lock as the empty check: a task pushed later sees the lower count and can
    // start a thread, so none is stranded.
    --running_;
    endedNumbers_.push_back(number);
    ended_.notify_all();
}

// Call with the mutex held.
std::vector<std::thread> SampleWorkers::takeEnded()
{
    std::vector<std::thread> ended;
    for (unsigned number : endedNumbers_) {
        ended.push_back(std::move(threads_.at(number)));
        threads_.erase(number);
    }
    endedNumbers_.clear();
    return ended;
}

void SampleWorkers::shutdown()
{
    std::vector<std::thread> ended;
    {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return running_ == 0; });
        ended = takeEnded();
    }
    for (auto& thread : ended)
        thread.join();
}

} // namespace sampleserver
