#pragma once

#include <string>

namespace platform {

// The WeChat app's answer to a request: its kind, and errCode 0 for success (-2 the user
// cancelled, any other a failure).
struct WeChatResponse {
    enum Type { Other = 0, Pay = 1 };

    Type type = Other;
    int errCode = 0;
    std::string errStr;
};

} // namespace platform
