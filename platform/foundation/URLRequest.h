#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// What a URL connection sends. The URL text goes out as written; text that is not a valid
// http(s) URL makes the connection fail. A POST body without a Content-Type header goes as
// application/x-www-form-urlencoded. timeoutInterval is an idle time-out: the connection fails
// when no response byte arrives for that long.
struct URLRequest {
    std::string url;
    std::string method = "GET";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    double timeoutInterval = 60;
};

} // namespace platform
