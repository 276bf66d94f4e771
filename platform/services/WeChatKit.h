#pragma once

#include <string>

namespace platform {

// The WeChat client kit, simulated: the app registers under its WeChat id (setting
// "wechat_app_id"). Pay requests come later with the wallet. Main thread only.
class WeChatKit {
public:
    // False, and nothing registered, when the id is empty: WeChat is then unavailable.
    static bool registerApp(const std::string& appId, const std::string& description);
    static bool isRegistered();
    static const std::string& registeredAppId();
    static const std::string& registeredDescription();

    // Tests: forgets the registration.
    static void resetForTesting();
};

} // namespace platform
