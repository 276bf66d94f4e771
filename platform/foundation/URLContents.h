#pragma once

#include <optional>
#include <string>

namespace platform {

// The bytes at a URL, read at once on the calling thread, as the platform's data-with-contents-
// of-URL: for a background queue, never the main thread. Whatever the server answers is the
// content (an error page too); nothing when the URL cannot be loaded or the read goes idle for
// the time-out.
class URLContents {
public:
    // With a maximum length, a longer body reads as nothing, and no more of it is taken; with a
    // deadline in seconds (a connection's overall time-out), so does a read that lasts longer.
    static std::optional<std::string> dataWithContentsOfURL(const std::string& url, long long maximumLength = 0,
                                                            double deadline = 0);

    // The idle time-out of those reads, 60 seconds as the platform's. Tests shorten it.
    static double timeoutInterval();
    static void setTimeoutInterval(double seconds);
    static void resetForTesting();
};

} // namespace platform
