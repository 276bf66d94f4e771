#include "platform/foundation/URLCancellation.h"

#include <curl/curl.h>

namespace platform {

void URLCancellation::cancel()
{
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (multi_)
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool URLCancellation::isCancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool URLCancellation::attach(void* multi)
{
    std::lock_guard lock(mutex_);
    if (cancelled_)
        return false;
    multi_ = multi;
    return true;
}

void URLCancellation::detach()
{
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

} // namespace platform
