#pragma once

#include "platform/services/WeChatPayRequest.h"

#include <string>
#include <vector>

namespace platform {

// The WeChat client kit, simulated: the app registers under its WeChat id (setting
// "wechat_app_id") and hands pay requests to the WeChat app. The WeChat app answers by opening
// the app's URL, which the app would have to hand back to the kit; its control side plays that
// answer. Main thread only.
class WeChatKit {
public:
    // False, and nothing registered, when the id is empty: WeChat is then unavailable.
    static bool registerApp(const std::string& appId, const std::string& description);
    static bool isRegistered();
    static const std::string& registeredAppId();
    static const std::string& registeredDescription();

    // Opens the WeChat app with the pay request; nothing is awaited. False, and nothing sent,
    // when the app is not registered.
    static bool sendPayRequest(const WeChatPayRequest& request);

    // Tests: forgets the registration and the requests sent.
    static void resetForTesting();

private:
    friend class WeChatKitControl;

    static std::vector<WeChatPayRequest>& sentPayRequests();
    // Answers posted before a reset are dropped with it.
    static unsigned& generation();
};

} // namespace platform
