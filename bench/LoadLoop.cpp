/*
 * Waits on epoll and runs timers in runRound(), which both run methods repeat. A round runs the
 * due timers, then passes events to the watcher stored at the descriptor's index, and last closes
 * what was released. Nothing here locks, so all calls belong on the thread that runs the loop.
 */
#include "bench/LoadLoop.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>

LoadLoop::LoadLoop() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {}

LoadLoop::~LoadLoop()
{
    // Closes what was released since the last round. Descriptors still watched are left open.
    closeReleased();
    if (epoll_ >= 0)
        ::close(epoll_);
}

void LoadLoop::watch(int fd, uint32_t events, Watcher& watcher)
{
    if (fd < 0)
        return;
    if (size_t(fd) >= watchers_.size())
        watchers_.resize(size_t(fd) + 1, nullptr);
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    // epoll refuses to add a descriptor twice or to modify an unknown one; release() clears the
    // entry, so a reused number is added afresh.
    const bool known = watchers_[size_t(fd)] != nullptr;
    watchers_[size_t(fd)] = &watcher;
    ::epoll_ctl(epoll_, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event);
}

void LoadLoop::release(int fd)
{
    if (fd < 0)
        return;
    if (size_t(fd) < watchers_.size() && watchers_[size_t(fd)]) {
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
        watchers_[size_t(fd)] = nullptr;
    }
    released_.push_back(fd);
}

LoadLoop::Timer LoadLoop::at(Clock::time_point when, std::function<void()> action)
{
    // The serial keeps timers of the same moment apart and in the order they were made.
    const Timer timer{when, ++nextSerial_};
    timers_.emplace(std::make_pair(when, timer.serial), std::move(action));
    return timer;
}

LoadLoop::Timer LoadLoop::after(double seconds, std::function<void()> action)
{
    return at(Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)),
              std::move(action));
}

void LoadLoop::cancel(const Timer& timer) { timers_.erase({timer.when, timer.serial}); }

bool LoadLoop::runUntil(const std::function<bool()>& done, double boundSeconds)
{
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(boundSeconds));
    while (!done()) {
        if (Clock::now() >= end)
            return false;
        runRound(end);
    }
    return true;
}

void LoadLoop::runUntilTime(Clock::time_point end)
{
    while (Clock::now() < end)
        runRound(end);
}

void LoadLoop::runRound(Clock::time_point end)
{
    // Timers that are due run first; then the events, waiting no later than the next timer.
    auto now = Clock::now();
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        // Moved out and erased before it runs, so the action may set or cancel timers freely.
        auto action = std::move(timers_.begin()->second);
        timers_.erase(timers_.begin());
        action();
        closeReleased();
    }
    const auto until = timers_.empty() ? end : std::min(end, timers_.begin()->first.first);
    // The cast rounds down, so one is added below: 2.7 ms left waits 3, not 2 and then a spin. An
    // overdue moment gives 0, and a long one is cut to 1000.
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    epoll_event events[256];
    // An interrupted wait returns -1, and the loop below then handles nothing.
    const int count = ::epoll_wait(epoll_, events, 256, int(std::clamp<long long>(wait + 1, 0, 1000)));
    for (int i = 0; i < count; ++i) {
        const int fd = events[i].data.fd;
        // A descriptor released earlier in this round is no one's now.
        if (size_t(fd) < watchers_.size() && watchers_[size_t(fd)])
            watchers_[size_t(fd)]->handleEvents(fd, events[i].events);
    }
    closeReleased();
}

void LoadLoop::closeReleased()
{
    for (int fd : released_)
        ::close(fd);
    released_.clear();
}
