#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace platform {

// A serial background queue on its own thread: tasks run one at a time, in the order given.
// Work that touches screens goes back with RunLoop::main().post. Destroying the queue lets
// the queued tasks finish, then joins the thread.
class DispatchQueue {
public:
    explicit DispatchQueue(std::string label);
    ~DispatchQueue();
    DispatchQueue(const DispatchQueue&) = delete;
    DispatchQueue& operator=(const DispatchQueue&) = delete;

    // The shared background queue (serial here, which the app's uses of it allow).
    static DispatchQueue& global();

    void async(std::function<void()> task);
    // Blocks until every task given so far has run (tests; a screen draining its queue before it
    // goes). Not from a task of this queue.
    void waitUntilIdle();
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }
    const std::string& label() const { return label_; }

private:
    // Shared with the worker thread, so that a queue destroyed by one of its own tasks
    // leaves the worker something to finish with.
    struct State;
    static void work(const std::shared_ptr<State>& state, const std::string& label);

    std::string label_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

} // namespace platform
