#pragma once

#include <string>

namespace platform {

// The head of a reply: the URL it finally came from (after redirects), the HTTP status and the
// body length the server announced, -1 when it announced none (chunked replies).
struct URLResponse {
    std::string url;
    int statusCode = 0;
    long long expectedContentLength = -1;
};

} // namespace platform
