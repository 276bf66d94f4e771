#include "platform/foundation/DispatchQueue.h"

#include "platform/foundation/Log.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace platform {

struct DispatchQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool running = false;
    bool stopping = false;
};

namespace {

void runTask(const std::function<void()>& task, const std::string& label)
{
    try {
        task();
    } catch (const std::exception& error) {
        log("dispatch queue " + label + ": a task failed: " + error.what());
    } catch (...) {
        log("dispatch queue " + label + ": a task failed");
    }
}

} // namespace

DispatchQueue::DispatchQueue(std::string label)
    : label_(std::move(label))
    , state_(std::make_shared<State>())
    , thread_([state = state_, label = label_] { work(state, label); })
{
}

DispatchQueue::~DispatchQueue()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // A task that lets go of the last owner of its own queue cannot wait for itself: the
    // worker finishes the queue on its own and ends.
    if (isCurrent())
        thread_.detach();
    else if (thread_.joinable())
        thread_.join();
}

DispatchQueue& DispatchQueue::global()
{
    static DispatchQueue queue("global.default");
    return queue;
}

void DispatchQueue::async(std::function<void()> task)
{
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void DispatchQueue::waitUntilIdle()
{
    if (isCurrent())
        return;
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->tasks.empty() && !state_->running; });
}

void DispatchQueue::work(const std::shared_ptr<State>& state, const std::string& label)
{
    std::unique_lock lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stopping || !state->tasks.empty(); });
        if (state->tasks.empty())
            return; // stopping, and everything queued has run
        auto task = std::move(state->tasks.front());
        state->tasks.pop_front();
        state->running = true;
        lock.unlock();
        runTask(task, label);
        // Drop what the task captured before anyone hears the queue is idle.
        task = nullptr;
        lock.lock();
        state->running = false;
        if (state->tasks.empty())
            state->idle.notify_all();
    }
}

} // namespace platform
