/*
 * Keeps the curl multi handles of running requests, so that cancel() can wake the threads waiting
 * on them.
 */
#include "platform/foundation/URLCancellation.h"

#include <curl/curl.h>

namespace platform {

void URLCancellation::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    for (void* multi : multis_)
        curl_multi_wakeup(static_cast<CURLM*>(multi));
}

bool URLCancellation::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool URLCancellation::attach(void* multi)
{
    std::lock_guard lock(mutex_);
    // Flag and list share one lock: a handle is either listed before cancel() wakes them or
    // refused here.
    if (cancelled_)
        return false;
    multis_.push_back(multi);
    return true;
}

void URLCancellation::detach(void* multi)
{
    std::lock_guard lock(mutex_);
    std::erase(multis_, multi);
}

} // namespace platform
