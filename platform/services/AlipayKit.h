#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/AlipayPayment.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace platform {

// The Alipay client kit, simulated: it takes a signed order text and the app's scheme and lets
// the user pay. A payment that ends inside the app answers the completion with Alipay's result
// dictionary ("resultStatus", 9000 for paid, and "memo"); one that ends in Alipay's own app comes
// back as a URL with the scheme, which only an app that hands such URLs to the kit would hear.
// Its control side plays the user and Alipay. Main thread only.
class AlipayKit {
public:
    using CompletionBlock = std::function<void(const Json& resultDic)>;

    static void payOrder(const std::string& orderString, const std::string& scheme, CompletionBlock completion);

    // Tests: forgets the payments, and answers nobody any more.
    static void resetForTesting();

private:
    friend class AlipayKitControl;

    struct Waiting {
        AlipayPayment payment;
        CompletionBlock completion;
    };
    static std::vector<AlipayPayment>& payments();
    static std::deque<Waiting>& waiting();
    static unsigned& generation();
};

} // namespace platform
