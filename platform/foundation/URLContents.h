#pragma once

#include <optional>
#include <string>

namespace platform {

// The bytes at a URL, read at once on the calling thread, as the platform's data-with-contents-
// of-URL: for a background queue, never the main thread. Whatever the server answers is the
// content (an error page too); nothing when the URL cannot be loaded, the read goes idle for the
// time-out, or it lasts longer than its deadline.
class URLContents {
public:
    // With a maximum length, a longer body reads as nothing, and no more of it is taken. A read
    // that lasts longer than the deadline in seconds (a connection's overall time-out, counted on
    // the main loop's clock; without one, the time-out) reads as nothing too.
    static std::optional<std::string> dataWithContentsOfURL(const std::string& url, long long maximumLength = 0,
                                                            double deadline = 0);

    // The idle time-out of those reads, 60 seconds as the platform's. Tests shorten it.
    static double timeoutInterval();
    static void setTimeoutInterval(double seconds);
    static void resetForTesting();
};

} // namespace platform
