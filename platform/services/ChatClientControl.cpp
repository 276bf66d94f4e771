/*
 * Drives a ChatClient from the service's side by reaching straight into its members, so tests can
 * script answers and cause events. Outcomes for logins, sends, robot fetches, buddy calls and
 * logoffs are pushed onto queues in the client. Arriving messages first pass through deliver,
 * which fills the gaps, then go into the client's store, and only then are the delegates notified.
 * The calls that bring in messages, conversations or receipts need a logged-in user and return
 * false without one. Most other events are passed to the delegates as given, and the getters read
 * back what the client holds or has recorded.
 */
#include "platform/services/ChatClientControl.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatStore.h"

#include <cmath>

namespace platform {

// Puts the failure at the back of the queue shared with succeedNextLogin, so repeated calls script
// a series of logins rather than replace one another.
void ChatClientControl::failNextLogin(int code, std::string description)
{
    client_.loginOutcomes_.push_back(ChatError{code, std::move(description)});
}

void ChatClientControl::succeedNextLogin()
{
    // An empty optional is the success entry. It holds a place in the queue: fail, succeed, fail
    // makes the second login succeed and the third fail.
    client_.loginOutcomes_.push_back(std::nullopt);
}

std::vector<std::string> ChatClientControl::loginUsernames() const
{
    // The names are copied out of the attempts, so the result stays as it was when later logins
    // are tried.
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

void ChatClientControl::recordNothing() { client_.keepsTestRecords_ = false; }

void ChatClientControl::failNextSend(int code, std::string description)
{
    client_.sendOutcomes_.push_back(ChatError{code, std::move(description)});
}

void ChatClientControl::failDeviceBinding(int code)
{
    // This is a single slot and not a queue: a second call before the binding replaces the first
    // code.
    client_.bindOutcome_ = ChatError{code, "the push token cannot be bound"};
}

ChatMessage ChatClientControl::deliver(ChatMessage message) const
{
    // The id is borrowed from a throwaway message, so it has the same form as the ids of messages
    // the app creates. An id the test gave is kept, which lets a later read receipt name it.
    if (message.messageId.empty())
        message.messageId = ChatMessage::create({}, {})->messageId;
    // The main loop's clock runs in seconds and the timestamp is in milliseconds: 12.3456 becomes
    // 12346. Zero means not set, so a test cannot ask for time 0.
    if (message.timestamp == 0)
        message.timestamp = std::llround(RunLoop::main().now() * 1000);
    // The receiver has to be settled before the chatter, because outside one-to-one chats the
    // chatter is taken from it.
    if (message.to.empty())
        message.to = client_.username_;
    // A one-to-one conversation is named after the other person, any other kind after the
    // receiver. With "bob" logged in, a Chat message from "amy" gets the receiver "bob" and the
    // chatter "amy".
    if (message.conversationChatter.empty())
        message.conversationChatter = message.chatType == ChatType::Chat ? message.from : message.to;
    // This works the other way round from the step above: addConversation sets only the chatter,
    // and the sender is then taken from it.
    if (message.from.empty())
        message.from = message.conversationChatter;
    // A delivered message has at least one body, if only an empty text.
    if (message.bodies.empty())
        message.bodies.push_back(ChatMessageBody::textBody({}));
    message.deliveryState = ChatDeliveryState::Delivered;
    return message;
}

// Creates the conversation first and then stores the unread messages in it one by one. With a
// count of zero or less the conversation is still made and the delegates still hear that the
// unread count changed.
bool ChatClientControl::addConversation(const std::string& chatter, ChatType type, int unreadMessages)
{
    if (!client_.isLoggedIn() || chatter.empty())
        return false;
    const std::string& owner = client_.username_;
    bool isNew = client_.store()->addConversation(owner, chatter, type);
    for (int i = 0; i < unreadMessages; ++i) {
        // A new message is built in each round so that its id is empty and deliver asks for a
        // fresh one each time.
        ChatMessage message;
        message.conversationChatter = chatter;
        message.chatType = type;
        client_.store()->addMessage(owner, deliver(message));
    }
    // The conversation list is announced only if the store had to make the conversation; calling
    // again for the same chatter just adds messages.
    if (isNew)
        client_.announceConversations();
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

bool ChatClientControl::receiveMessage(ChatMessage message)
{
    if (!client_.isLoggedIn())
        return false;
    const ChatMessage delivered = deliver(std::move(message));
    // Storing comes before notifying, so a delegate that looks in the store on hearing of the
    // message finds it there.
    const bool isNew = client_.store()->addMessage(client_.username_, delivered).newConversation;
    auto record = client_.recordFor(delivered);
    // The lambda holds the record by value because delegates are called later on the main loop,
    // when this call's locals may be gone.
    client_.notifyDelegates([record](ChatManagerDelegate& delegate) { delegate.didReceiveMessage(record); });
    if (isNew)
        client_.announceConversations();
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

// Stores the whole batch before any delegate hears of it, then reports it as start, list and end.
// An empty batch still sends these three events. Two messages that open two conversations cause
// one announcement of the conversation list, not two.
bool ChatClientControl::receiveOfflineMessages(std::vector<ChatMessage> messages)
{
    if (!client_.isLoggedIn())
        return false;
    bool anyNew = false;
    std::vector<ChatMessagePtr> records;
    for (auto& message : messages) {
        message = deliver(std::move(message));
        // The store call stands left of the "or" on purpose: the other way round, once anyNew was
        // true the remaining messages would not be stored.
        anyNew = client_.store()->addMessage(client_.username_, message).newConversation || anyNew;
        records.push_back(client_.recordFor(message));
    }
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.willReceiveOfflineMessages(); });
    client_.notifyDelegates([records](ChatManagerDelegate& delegate) { delegate.didFinishedReceiveOfflineMessages(records); });
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didEndReceiveOfflineMessages(); });
    if (anyNew)
        client_.announceConversations();
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.didUnreadMessagesCountChanged(); });
    return true;
}

bool ChatClientControl::receiveCmdMessage(ChatMessage message)
{
    if (!client_.isLoggedIn())
        return false;
    // Commands are not kept: they tell the app something and go.
    auto record = std::make_shared<ChatMessage>(deliver(std::move(message)));
    client_.notifyDelegates([record](ChatManagerDelegate& delegate) { delegate.didReceiveCmdMessage(record); });
    return true;
}

bool ChatClientControl::receiveReadReceipt(const std::string& messageId, const std::string& from)
{
    if (!client_.isLoggedIn())
        return false;
    // An id the store does not know is skipped here, but the receipt still goes out below and the
    // result is still true.
    if (auto stored = client_.store()->message(client_.username_, messageId)) {
        stored->isReadAcked = true;
        client_.store()->updateMessage(client_.username_, *stored);
    }
    // This is the client's own deliver, not the private one of this class; it is given no messages
    // and one receipt.
    client_.deliver({}, {{messageId, from}}, false);
    return true;
}

// These setters swap the held list whole and tell no delegate, unlike updateBuddyList, which does
// both.
void ChatClientControl::setGroupList(std::vector<ChatGroup> groups) { client_.groupList_ = std::move(groups); }
void ChatClientControl::setIgnoredGroupIds(std::vector<std::string> groupIds) { client_.ignoredGroupIds_ = std::move(groupIds); }
void ChatClientControl::setRobots(std::vector<ChatRobot> robots) { client_.robots_ = std::move(robots); }
void ChatClientControl::setServerRobots(std::vector<ChatRobot> robots) { client_.serverRobots_ = std::move(robots); }

void ChatClientControl::failNextRobotFetch(int code, std::string description)
{
    client_.robotFetchFailures_.push_back({code, std::move(description)});
}

void ChatClientControl::setBuddies(std::vector<ChatBuddy> buddies) { client_.buddies_ = std::move(buddies); }
void ChatClientControl::setBlockedList(std::vector<std::string> blocked) { client_.blocked_ = std::move(blocked); }
void ChatClientControl::failNextBuddyCall(int code, std::string description)
{
    client_.buddyCallFailures_.push_back({code, std::move(description)});
}
// This and the getters below return references to the client's live lists, which go on changing;
// copy one to compare before and after.
const std::vector<std::string>& ChatClientControl::buddyCalls() const { return client_.buddyCalls_; }

const std::vector<std::string>& ChatClientControl::databaseLoads() const { return client_.databaseLoads_; }
const std::vector<std::string>& ChatClientControl::readAcks() const { return client_.readAcks_; }
const std::vector<double>& ChatClientControl::pollPauses() const { return client_.pollPauses_; }
const std::vector<std::string>& ChatClientControl::uploadsTaken() const { return client_.uploadsTaken_; }

// Only reports the state to the delegates. The session is left alone, and no login is needed.
void ChatClientControl::changeConnectionState(ChatConnectionState state)
{
    client_.notifyDelegates([state](ChatManagerDelegate& delegate) { delegate.didConnectionStateChanged(state); });
}

void ChatClientControl::willAutoReconnect()
{
    client_.notifyDelegates([](ChatManagerDelegate& delegate) { delegate.willAutoReconnect(); });
}

void ChatClientControl::finishAutoReconnect(std::optional<ChatError> error)
{
    client_.notifyDelegates([error](ChatManagerDelegate& delegate) { delegate.didAutoReconnectFinishedWithError(error); });
}

void ChatClientControl::loginFromOtherDevice()
{
    if (!client_.isLoggedIn())
        return;
    // The session is ended before the delegates are notified, so they hear the news with the user
    // already logged out.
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

void ChatClientControl::receiveBuddyRequest(const std::string& username, const std::string& message)
{
    client_.notifyDelegates([username, message](ChatManagerDelegate& delegate) { delegate.didReceiveBuddyRequest(username, message); });
}

// Rebuilds the held buddies from the names alone, so earlier follow states are replaced by Both.
// The changed names and isAdd are only passed on: to report that "bob" joined "amy", pass both
// names as buddies and "bob" as changed.
void ChatClientControl::updateBuddyList(std::vector<std::string> buddies, std::vector<std::string> changed, bool isAdd)
{
    client_.buddies_.clear();
    for (const auto& name : buddies)
        client_.buddies_.push_back({name, ChatBuddy::Both, false});
    client_.notifyDelegates([buddies, changed, isAdd](ChatManagerDelegate& delegate) {
        delegate.didUpdateBuddyList(buddies, changed, isAdd);
    });
}

void ChatClientControl::removedByBuddy(const std::string& username)
{
    client_.notifyDelegates([username](ChatManagerDelegate& delegate) { delegate.didRemovedByBuddy(username); });
}

void ChatClientControl::rejectedByBuddy(const std::string& username)
{
    client_.notifyDelegates([username](ChatManagerDelegate& delegate) { delegate.didRejectedByBuddy(username); });
}

void ChatClientControl::receiveGroupInvitation(const std::string& groupId, const std::string& inviter)
{
    client_.notifyDelegates([groupId, inviter](ChatManagerDelegate& delegate) { delegate.didReceiveGroupInvitationFrom(groupId, inviter, {}); });
}

void ChatClientControl::receiveApplyToJoinGroup(const std::string& groupId, const std::string& applicant, std::optional<ChatError> error)
{
    client_.notifyDelegates([groupId, applicant, error](ChatManagerDelegate& delegate) {
        delegate.didReceiveApplyToJoinGroup(groupId, applicant, error);
    });
}

void ChatClientControl::receiveGroupReject(const std::string& groupId, const std::string& invitee, const std::string& reason)
{
    client_.notifyDelegates([groupId, invitee, reason](ChatManagerDelegate& delegate) {
        delegate.didReceiveGroupRejectFrom(groupId, invitee, reason);
    });
}

void ChatClientControl::receiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName)
{
    client_.notifyDelegates([groupId, groupName](ChatManagerDelegate& delegate) {
        delegate.didReceiveAcceptApplyToJoinGroup(groupId, groupName);
    });
}

void ChatClientControl::receiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string& message)
{
    client_.notifyDelegates([chatroomId, inviter, message](ChatManagerDelegate& delegate) {
        delegate.didReceiveChatroomInvitation(chatroomId, inviter, message);
    });
}

const std::string& ChatClientControl::appKey() const { return client_.appKey_; }
const std::string& ChatClientControl::apnsCertName() const { return client_.apnsCertName_; }
const std::vector<std::string>& ChatClientControl::applicationEvents() const { return client_.applicationEvents_; }
const Json& ChatClientControl::launchOptions() const { return client_.launchOptions_; }
const std::string& ChatClientControl::deviceToken() const { return client_.deviceToken_; }
bool ChatClientControl::isDeviceTokenBound() const { return client_.deviceTokenBound_; }
const std::vector<bool>& ChatClientControl::logoffs() const { return client_.logoffs_; }

void ChatClientControl::failNextLogoff(int code, std::string description)
{
    client_.logoffFailures_.push_back(ChatError{code, std::move(description)});
}

// Sets the held options without adding to pushOptionsUpdates, which keeps what the app asked for
// apart from what the service gave.
void ChatClientControl::setPushOptions(ChatPushOptions options) { client_.pushOptions_ = std::move(options); }

const std::vector<ChatPushOptions>& ChatClientControl::pushOptionsUpdates() const { return client_.pushOptionsUpdates_; }

} // namespace platform
