/*
 * Runs posted tasks on a fixed number of threads, taken in the order posted from one queue under
 * one mutex.
 */
#include "tools/sampleserver/SamplePool.h"

namespace sampleserver {

SamplePool::SamplePool(size_t threads)
{
    for (size_t i = 0; i < threads; ++i)
        threads_.emplace_back([this] { work(); });
}

bool SamplePool::post(std::function<void()> task)
{
    {
        std::lock_guard lock(mutex_);
        if (ending_)
            return false;
        tasks_.push_back(std::move(task));
    }
    changed_.notify_one();
    return true;
}

void SamplePool::shutdown()
{
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        // Swapped out so that a second shutdown() finds nothing to join; the joins wait outside
        // the lock, which the workers need to finish.
        ending.swap(threads_);
    }
    changed_.notify_all();
    for (auto& thread : ending)
        thread.join();
}

void SamplePool::work()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
        // Checked instead of ending_, so tasks already queued still run before the threads leave.
        if (tasks_.empty())
            return;
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        lock.unlock();
        task();
        lock.lock();
    }
}

} // namespace sampleserver
