// The chat client's options: the push options and nickname the relay keeps for the user, and
// the flags this device keeps in its chat store.
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientRelay.h"

#include "platform/foundation/DispatchQueue.h"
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

// Push options travel on a queue of their own, so that they never hold up a login or a send
// queued behind them on the client's work queue. The client's, so that its end ends them too.
DispatchQueue& ChatClient::optionsQueue()
{
    if (!optionsQueue_)
        optionsQueue_ = std::make_unique<DispatchQueue>("chat.client.options");
    return *optionsQueue_;
}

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
    noteForTests(pushOptionsUpdates_, options);
    sendPushOptions();
}

void ChatClient::sendPushOptions()
{
    if (!relay_)
        return;
    // Sent in the background in the order asked, so the relay ends with the latest.
    optionsQueue().async([base = relay_->link.baseUrl(), token = relay_->token, options = pushOptionsJson(pushOptions_),
                          calls = calls_] { ChatRelayLink(base, calls).updatePushOptions(token, options); });
}

void ChatClient::holdPushOptions(const Json& options)
{
    if (!options.is_object())
        return;
    // A nickname this device knows while the relay has none stays.
    const std::string nickname = pushOptions_.nickname;
    pushOptions_ = pushOptionsFrom(options);
    if (pushOptions_.nickname.empty())
        pushOptions_.nickname = nickname;
}

} // namespace platform
