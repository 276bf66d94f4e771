#include "platform/services/WeChatKit.h"

#include "platform/foundation/Log.h"

namespace platform {

namespace {

struct Registration {
    std::string appId;
    std::string description;
};

Registration& registration()
{
    static Registration current;
    return current;
}

} // namespace

bool WeChatKit::registerApp(const std::string& appId, const std::string& description)
{
    if (appId.empty()) {
        log("wechat: no app id is set, WeChat is unavailable");
        return false;
    }
    registration() = {appId, description};
    return true;
}

bool WeChatKit::isRegistered() { return !registration().appId.empty(); }
const std::string& WeChatKit::registeredAppId() { return registration().appId; }
const std::string& WeChatKit::registeredDescription() { return registration().description; }

void WeChatKit::resetForTesting()
{
    registration() = {};
}

} // namespace platform
