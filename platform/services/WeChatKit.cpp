/*
 * Keeps one registration and a list of pay requests in function-local statics. Sending a request
 * appends it to the list, provided a registration with a non-empty app id is in place.
 */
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

std::vector<WeChatPayRequest>& WeChatKit::sentPayRequests()
{
    static std::vector<WeChatPayRequest> sent;
    return sent;
}

unsigned& WeChatKit::generation()
{
    static unsigned current = 0;
    return current;
}

bool WeChatKit::registerApp(const std::string& appId, const std::string& description)
{
    // An empty id leaves an earlier registration as it was.
    if (appId.empty()) {
        log("wechat: no app id is set, WeChat is unavailable");
        return false;
    }
    registration() = {appId, description};
    return true;
}

bool WeChatKit::isRegistered() { return !registration().appId.empty(); }
// The reference follows the current registration: a later registerApp or reset changes the text
// behind it.
const std::string& WeChatKit::registeredAppId() { return registration().appId; }
const std::string& WeChatKit::registeredDescription() { return registration().description; }

bool WeChatKit::sendPayRequest(const WeChatPayRequest& request)
{
    if (!isRegistered()) {
        log("wechat: the app is not registered, no pay request sent");
        return false;
    }
    sentPayRequests().push_back(request);
    return true;
}

void WeChatKit::resetForTesting()
{
    registration() = {};
    sentPayRequests().clear();
    // Counts up and is not set back: an answer posted at 0 must find a different number, 1, after
    // this reset.
    ++generation();
}

} // namespace platform
