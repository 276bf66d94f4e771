/*
 * Reads a URL with one blocking request and reduces the outcome to the body or nothing. The idle
 * time-out is shared by the whole process, and atomic so that one thread can change it while
 * others read.
 */
#include "platform/foundation/URLContents.h"

#include "platform/foundation/URLConnection.h"

#include <atomic>

namespace platform {

namespace {

constexpr double kDefaultTimeout = 60;
std::atomic<double> timeout{kDefaultTimeout};

} // namespace

std::optional<std::string> URLContents::dataWithContentsOfURL(const std::string& url, long long maximumLength, double deadline)
{
    URLRequest request;
    request.url = url;
    request.timeoutInterval = timeout.load();
    request.maximumBodyLength = maximumLength;
    // A read that trickles ends too: by the deadline given, else by the time-out.
    request.timeoutIntervalForResource = deadline > 0 ? deadline : request.timeoutInterval;
    auto reply = URLConnection::sendSynchronousRequest(request);
    // A transfer cut off midway can leave a response and part of a body beside its error, so the
    // error is enough to discard them.
    if (reply.error || !reply.response)
        return std::nullopt;
    return std::move(reply.body);
}

double URLContents::timeoutInterval()
{
    return timeout.load();
}

void URLContents::setTimeoutInterval(double seconds)
{
    timeout.store(seconds);
}

void URLContents::resetForTesting()
{
    timeout.store(kDefaultTimeout);
}

} // namespace platform
