#pragma once

#include "platform/services/WeChatResponse.h"

namespace platform {

// Hears what the WeChat app answered, on the main thread.
class WeChatResponseDelegate {
public:
    virtual ~WeChatResponseDelegate() = default;

    virtual void onResp(const WeChatResponse& response) {}
};

} // namespace platform
