#include "platform/services/ChatClientControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatStore.h"

#include <cmath>
#include <cstdio>
#include <random>

namespace platform {

namespace {

std::string newMessageId()
{
    static std::mt19937_64 generator{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
    return text;
}

} // namespace

void ChatClientControl::failNextLogin(int code, std::string description)
{
    client_.loginOutcomes_.push_back(ChatError{code, std::move(description)});
}

void ChatClientControl::succeedNextLogin()
{
    client_.loginOutcomes_.push_back(std::nullopt);
}

std::vector<std::string> ChatClientControl::loginUsernames() const
{
    std::vector<std::string> names;
    for (const auto& attempt : client_.loginAttempts_)
        names.push_back(attempt.username);
    return names;
}

std::vector<std::string> ChatClientControl::loginPasswords() const
{
    std::vector<std::string> passwords;
    for (const auto& attempt : client_.loginAttempts_)
        passwords.push_back(attempt.password);
    return passwords;
}

ChatMessage ChatClientControl::deliver(ChatMessage message) const
{
    if (message.messageId.empty())
        message.messageId = newMessageId();
    if (message.timestamp == 0)
        message.timestamp = std::llround(RunLoop::main().now() * 1000);
    if (message.to.empty())
        message.to = client_.username_;
    if (message.conversationChatter.empty())
        message.conversationChatter = message.chatType == ChatType::Chat ? message.from : message.to;
    if (message.from.empty())
        message.from = message.conversationChatter;
    return message;
}

bool ChatClientControl::addConversation(const std::string& chatter, ChatType type, int unreadMessages)
{
    if (!client_.isLoggedIn() || chatter.empty())
        return false;
    const std::string& owner = client_.username_;
    bool isNew = client_.store().addConversation(owner, chatter, type);
    for (int i = 0; i < unreadMessages; ++i) {
        ChatMessage message;
        message.conversationChatter = chatter;
        message.chatType = type;
        client_.store().addMessage(owner, deliver(message));
    }
    if (isNew)
        client_.notifyDelegates([conversations = client_.conversations()](ChatManagerDelegate& delegate) {
            delegate.didUpdateConversationList(conversations);
        });
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

bool ChatClientControl::receiveMessage(ChatMessage message)
{
    if (!client_.isLoggedIn())
        return false;
    const ChatMessage delivered = deliver(std::move(message));
    const bool isNew = client_.store().addMessage(client_.username_, delivered);
    client_.notifyDelegates([delivered](ChatManagerDelegate& delegate) { delegate.didReceiveMessage(delivered); });
    if (isNew)
        client_.notifyDelegates([conversations = client_.conversations()](ChatManagerDelegate& delegate) {
            delegate.didUpdateConversationList(conversations);
        });
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

bool ChatClientControl::receiveOfflineMessages(std::vector<ChatMessage> messages)
{
    if (!client_.isLoggedIn())
        return false;
    bool anyNew = false;
    for (auto& message : messages) {
        message = deliver(std::move(message));
        anyNew = client_.store().addMessage(client_.username_, message) || anyNew;
    }
    client_.notifyDelegates([messages](ChatManagerDelegate& delegate) {
        delegate.didFinishedReceiveOfflineMessages(messages);
    });
    if (anyNew)
        client_.notifyDelegates([conversations = client_.conversations()](ChatManagerDelegate& delegate) {
            delegate.didUpdateConversationList(conversations);
        });
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

void ChatClientControl::setGroups(const std::string& username, std::vector<std::string> groups)
{
    client_.groups_[username] = std::move(groups);
}

const std::vector<std::string>& ChatClientControl::databaseLoads() const { return client_.databaseLoads_; }

void ChatClientControl::changeConnectionState(ChatConnectionState state)
{
    client_.notifyDelegates([state](ChatManagerDelegate& delegate) { delegate.didConnectionStateChanged(state); });
}

void ChatClientControl::loginFromOtherDevice()
{
    if (!client_.isLoggedIn())
        return;
    client_.endSession(true);
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didLoginFromOtherDevice(); });
}

void ChatClientControl::removeFromServer()
{
    if (!client_.isLoggedIn())
        return;
    client_.endSession(true);
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didRemovedFromServer(); });
}

void ChatClientControl::changeServers()
{
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didServersChanged(); });
}

void ChatClientControl::changeAppKey()
{
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didAppkeyChanged(); });
}

const std::string& ChatClientControl::appKey() const { return client_.appKey_; }
const std::string& ChatClientControl::apnsCertName() const { return client_.apnsCertName_; }
const std::vector<std::string>& ChatClientControl::applicationEvents() const { return client_.applicationEvents_; }
const Json& ChatClientControl::launchOptions() const { return client_.launchOptions_; }
const std::string& ChatClientControl::deviceToken() const { return client_.deviceToken_; }
bool ChatClientControl::isDeviceTokenBound() const { return client_.deviceTokenBound_; }
const std::vector<bool>& ChatClientControl::logoffs() const { return client_.logoffs_; }

} // namespace platform
