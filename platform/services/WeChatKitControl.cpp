/*
 * Exposes the kit's live request list and posts simulated answers to the main loop.
 */
#include "platform/services/WeChatKitControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/WeChatKit.h"

namespace platform {

const std::vector<WeChatPayRequest>& WeChatKitControl::payRequests() { return WeChatKit::sentPayRequests(); }

void WeChatKitControl::respond(const std::weak_ptr<WeChatResponseDelegate>& delegate, WeChatResponse response)
{
    // The generation is captured at posting and compared on delivery, so an answer from before a
    // reset cannot reach a delegate after it.
    RunLoop::main().post([delegate, response = std::move(response), sent = WeChatKit::generation()] {
        if (sent != WeChatKit::generation())
            return;
        if (auto target = delegate.lock())
            target->onResp(response);
    });
}

} // namespace platform
