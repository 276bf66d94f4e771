#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sampleserver {

// A few threads for the routes' handlers, which may be slow (SQLite, the disk, crediting, a
// test's route that blocks): the connection's thread hands a whole request over and goes on with
// the others. Tasks start in the order given.
class SamplePool {
public:
    explicit SamplePool(size_t threads);
    ~SamplePool() { shutdown(); }
    SamplePool(const SamplePool&) = delete;
    SamplePool& operator=(const SamplePool&) = delete;

    // False, the task dropped, once the pool has been shut down.
    bool post(std::function<void()> task);
    // Runs every task already given, ends the threads, and takes no more.
    void shutdown();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> threads_;
    bool ending_ = false;
};

} // namespace sampleserver
