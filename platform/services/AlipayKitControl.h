#pragma once

#include "platform/services/AlipayPayment.h"

#include <string>
#include <vector>

namespace platform {

// Alipay's side of AlipayKit, for tests: the payments handed over, and how each ends.
class AlipayKitControl {
public:
    // Every payment handed to the kit, in order.
    static const std::vector<AlipayPayment>& payments();
    // Payments not ended yet.
    static size_t waitingCount();
    // The oldest waiting payment ends inside the app: its completion hears {"resultStatus",
    // "memo", "result"} on a later turn of the main loop. False when none waits.
    static bool finishInApp(const std::string& resultStatus, const std::string& memo);
    // The oldest waiting payment ends in Alipay's own app, which returns through the scheme: the
    // completion never hears of it. False when none waits.
    static bool finishThroughScheme();
};

} // namespace platform
