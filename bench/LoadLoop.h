#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

// The load generator's event loop: one epoll set and its timers, run on the thread that calls
// runUntil. What it watches registers its descriptor with a Watcher, and must outlive every run
// of the loop. A descriptor given back is closed only after the events of the round in hand have
// been handled, so that its number cannot come back on a new socket while stale events for the
// old one are still being read.
class LoadLoop {
public:
    using Clock = std::chrono::steady_clock;

    class Watcher {
    public:
        virtual ~Watcher() = default;
        // epoll's events for the descriptor the watcher registered.
        virtual void handleEvents(int fd, uint32_t events) = 0;
    };
    // Names a timer to cancel; cancelling one that has run already does nothing.
    struct Timer {
        Clock::time_point when;
        uint64_t serial = 0;
    };

    LoadLoop();
    ~LoadLoop();
    LoadLoop(const LoadLoop&) = delete;
    LoadLoop& operator=(const LoadLoop&) = delete;

    // Watches the descriptor for the events (again with new ones when watched already).
    void watch(int fd, uint32_t events, Watcher& watcher);
    // Stops watching it and closes it once the round in hand is over.
    void release(int fd);

    Timer at(Clock::time_point when, std::function<void()> action);
    Timer after(double seconds, std::function<void()> action);
    void cancel(const Timer& timer);

    // Runs events and timers until done() holds (asked after every round) or the bound has
    // passed; false when the bound passed first.
    bool runUntil(const std::function<bool()>& done, double boundSeconds);
    // Runs events and timers until the moment.
    void runUntilTime(Clock::time_point end);

private:
    void runRound(Clock::time_point end);
    void closeReleased();

    int epoll_ = -1;
    std::vector<Watcher*> watchers_; // by descriptor
    std::vector<int> released_;
    std::map<std::pair<Clock::time_point, uint64_t>, std::function<void()>> timers_;
    uint64_t nextSerial_ = 0;
};
