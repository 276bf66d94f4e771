#pragma once

#include "platform/services/WeChatPayRequest.h"
#include "platform/services/WeChatResponse.h"
#include "platform/services/WeChatResponseDelegate.h"

#include <memory>
#include <vector>

namespace platform {

// The WeChat app's side of WeChatKit, for tests: the pay requests it was handed, and its answer.
class WeChatKitControl {
public:
    // The pay requests that reached the WeChat app, in order.
    static const std::vector<WeChatPayRequest>& payRequests();
    // The WeChat app answers, and the kit hands the response to the delegate on a later turn of
    // the main loop, as it does with the URL the app is opened with; a delegate gone by then
    // hears nothing.
    static void respond(const std::weak_ptr<WeChatResponseDelegate>& delegate, WeChatResponse response);
};

} // namespace platform
