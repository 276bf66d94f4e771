#pragma once

#include <string>

namespace platform {

// A payment the app handed to Alipay: the signed order text and the app's scheme, through which
// Alipay's own app returns.
struct AlipayPayment {
    std::string orderString;
    std::string scheme;
};

} // namespace platform
