#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCancellation.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatRelayLink.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The session with the relay: its token and the thread that polls for it. The thread stops
// when asked, at once, also in the middle of a poll or a pause. Its link shares the client's
// cancellation, so the client's end ends every call on its way.
struct ChatClient::Relay {
    Relay(std::string baseUrl, std::string username, std::string token, std::shared_ptr<ChatStore> store,
          std::shared_ptr<URLCancellation> calls)
        : link(std::move(baseUrl), std::move(calls)), username(std::move(username)), token(std::move(token)),
          store(std::move(store))
    {
    }

    // A pause in real time; false when the relay is stopping.
    bool pause(double seconds)
    {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }
    // The poll thread's pauses run on the main loop's clock: a pause is given a ticket, the main
    // loop ends it, and the thread waits for that; false when the relay is stopping.
    unsigned long long beginPause()
    {
        std::lock_guard lock(mutex);
        return ++pauseTicket;
    }
    void endPause(unsigned long long ticket)
    {
        {
            std::lock_guard lock(mutex);
            pauseEnded = std::max(pauseEnded, ticket);
        }
        wake.notify_all();
    }
    bool awaitPause(unsigned long long ticket)
    {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stopping || pauseEnded >= ticket; });
        return !stopping;
    }
    bool isStopping()
    {
        std::lock_guard lock(mutex);
        return stopping;
    }
    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        cancellation->cancel();
        if (poller.joinable() && poller.get_id() != std::this_thread::get_id())
            poller.join();
        if (pauseTimer)
            pauseTimer->invalidate();
        pauseTimer.reset();
    }

    const ChatRelayLink link;
    const std::string username;
    const std::string token;
    const std::shared_ptr<ChatStore> store;
    const std::shared_ptr<URLCancellation> cancellation = std::make_shared<URLCancellation>();
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    unsigned long long pauseTicket = 0;
    unsigned long long pauseEnded = 0;
    // The pause after empty polls answered early, growing while they come (under the mutex).
    double emptyPollPause = 0;
    std::thread poller;
    // Main thread: when the running poll began on the loop's clock, and the timer of a pause.
    double pollStarted = 0;
    std::shared_ptr<Timer> pauseTimer;
};

} // namespace platform
