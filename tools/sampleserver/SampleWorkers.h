#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace sampleserver {

// Threads for tasks that may wait long on their clients (bodies still coming): a thread is made
// for a task while fewer than the most run, and ends once no task waits, so that a quiet server
// keeps none of them; past the most, tasks wait their turn.
class SampleWorkers {
public:
    explicit SampleWorkers(size_t most) : most_(most) {}
    ~SampleWorkers() { shutdown(); }
    SampleWorkers(const SampleWorkers&) = delete;
    SampleWorkers& operator=(const SampleWorkers&) = delete;

    void enqueue(std::function<void()> task);
    // Waits until every task given has run and every thread has ended.
    void shutdown();

private:
    void work(unsigned number);
    // Threads that have ended, taken out to be joined without the lock.
    std::vector<std::thread> takeEnded();

    size_t most_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::deque<std::function<void()>> tasks_;
    std::map<unsigned, std::thread> threads_;
    std::vector<unsigned> endedNumbers_;
    size_t running_ = 0;
    unsigned nextNumber_ = 0;
};

} // namespace sampleserver
