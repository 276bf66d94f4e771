#pragma once

#include <cstdint>
#include <string>

namespace platform {

// What the WeChat app needs to pay an order the merchant's server prepared: the merchant, the
// prepay id, a nonce, a time stamp, the package and the merchant's signature over them.
struct WeChatPayRequest {
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};

} // namespace platform
