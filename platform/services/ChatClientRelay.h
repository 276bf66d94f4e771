#pragma once

#include "platform/foundation/URLCancellation.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatRelayLink.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

// The session with the relay: its token and the thread that polls for it. The thread stops
// when asked, at once, also in the middle of a poll.
struct ChatClient::Relay {
    Relay(std::string baseUrl, std::string username, std::string token, std::shared_ptr<ChatStore> store)
        : link(std::move(baseUrl)), username(std::move(username)), token(std::move(token)), store(std::move(store))
    {
    }

    // False when the relay is stopping.
    bool pause(double seconds)
    {
        std::unique_lock lock(mutex);
        return !wake.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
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
    }

    const ChatRelayLink link;
    const std::string username;
    const std::string token;
    const std::shared_ptr<ChatStore> store;
    const std::shared_ptr<URLCancellation> cancellation = std::make_shared<URLCancellation>();
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread poller;
};

} // namespace platform
