#pragma once

#include <mutex>
#include <vector>

namespace platform {

// Ends a blocking request (URLConnection::sendSynchronousRequest) from another thread at once,
// also while it waits for a reply that is slow to come (a long poll): the request then fails as
// cancelled. One cancellation may serve several requests, in turn or at once on several threads
// (a client's uploads and sends): cancel() ends them all, and once cancelled, every later request
// given it fails at once. Thread-safe.
class URLCancellation {
public:
    void cancel();
    bool isCancelled() const;

private:
    friend class URLWorker;
    // A running request's transfer handle, woken by cancel(); false when already cancelled.
    bool attach(void* multi);
    void detach(void* multi);

    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::vector<void*> multis_;
};

} // namespace platform
