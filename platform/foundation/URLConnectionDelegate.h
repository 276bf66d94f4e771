#pragma once

#include "platform/foundation/URLError.h"
#include "platform/foundation/URLResponse.h"

#include <string>

namespace platform {

// What a URL connection tells its delegate, always on the main loop and in this order: the
// response once, the body chunks as they arrive, then exactly one of didFinishLoading or
// didFailWithError. A failure may come without a response (nothing was received). While a
// request body goes out, didSendBodyData tells how much of it has been sent so far.
class URLConnectionDelegate {
public:
    virtual ~URLConnectionDelegate() = default;

    virtual void didSendBodyData(long long totalBytesSent, long long totalBytesExpectedToSend) {}
    virtual void didReceiveResponse(const URLResponse& response) {}
    virtual void didReceiveData(const std::string& chunk) {}
    virtual void didFinishLoading() {}
    virtual void didFailWithError(const URLError& error) {}
};

} // namespace platform
