// The chat client's options: the push options and nickname the relay keeps for the user, and
// the flags this device keeps in its chat store.
#include "platform/services/ChatClient.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatRelayLink.h"
#include "platform/services/ChatStore.h"

namespace platform {

namespace {

constexpr const char* UseIpSetting = "use_ip";
constexpr const char* DeleteOnLeaveSetting = "delete_conversation_on_leave";
constexpr const char* ClientVersion = "3.1.2";

Json pushOptionsJson(const ChatPushOptions& options)
{
    return Json{{"displayStyle", options.displayStyle},
                {"nickname", options.nickname},
                {"noDisturbStatus", options.noDisturbStatus},
                {"noDisturbingStartH", options.noDisturbingStartH},
                {"noDisturbingEndH", options.noDisturbingEndH}};
}

ChatPushOptions pushOptionsFrom(const Json& json)
{
    ChatPushOptions options;
    options.displayStyle = intValue(valueForKey(json, "displayStyle"));
    options.nickname = stringValue(valueForKey(json, "nickname"));
    if (isNumeric(valueForKey(json, "noDisturbStatus")))
        options.noDisturbStatus = intValue(valueForKey(json, "noDisturbStatus"));
    if (isNumeric(valueForKey(json, "noDisturbingStartH")))
        options.noDisturbingStartH = intValue(valueForKey(json, "noDisturbingStartH"));
    if (isNumeric(valueForKey(json, "noDisturbingEndH")))
        options.noDisturbingEndH = intValue(valueForKey(json, "noDisturbingEndH"));
    return options;
}

} // namespace

bool ChatClient::isUseIp() { return store()->setting(UseIpSetting) == "1"; }

void ChatClient::setIsUseIp(bool useIp) { store()->setSetting(UseIpSetting, useIp ? "1" : "0"); }

bool ChatClient::isDeleteConversationWhenLeaveGroup()
{
    // On until the user turns it off, as the service's client ships.
    return store()->setting(DeleteOnLeaveSetting).value_or("1") == "1";
}

void ChatClient::setIsDeleteConversationWhenLeaveGroup(bool deleteConversation)
{
    store()->setSetting(DeleteOnLeaveSetting, deleteConversation ? "1" : "0");
}

std::string ChatClient::sdkVersion() { return ClientVersion; }

void ChatClient::updatePushOptions(const ChatPushOptions& options)
{
    pushOptions_ = options;
    pushOptionsUpdates_.push_back(options);
    sendPushOptions();
}

void ChatClient::sendPushOptions()
{
    if (!relay_)
        return;
    // Sent in the background in the order asked, so the relay ends with the latest.
    workQueue().async([base = relay_->link.baseUrl(), token = relay_->token, options = pushOptionsJson(pushOptions_)] {
        ChatRelayLink(base).updatePushOptions(token, options);
    });
}

void ChatClient::fetchPushOptions()
{
    const unsigned generation = generation_;
    workQueue().async([this, base = relay_->link.baseUrl(), token = relay_->token, generation] {
        const auto answer = ChatRelayLink(base).pushOptions(token);
        if (!answer.ok() || !valueForKey(answer.body, "options").is_object())
            return;
        RunLoop::main().post([this, options = pushOptionsFrom(valueForKey(answer.body, "options")), token, generation] {
            // Only for the session that asked; a nickname set here meanwhile is the newer one.
            if (generation != generation_ || !relay_ || relay_->token != token)
                return;
            const std::string nickname = pushOptions_.nickname;
            pushOptions_ = options;
            if (pushOptions_.nickname.empty())
                pushOptions_.nickname = nickname;
        });
    });
}

} // namespace platform
