#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatChatroom.h"
#include "platform/services/ChatError.h"
#include "platform/services/ChatGroup.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/services/ChatMessage.h"
#include "platform/services/ChatPushOptions.h"
#include "platform/services/ChatRobot.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChatClient;

// The chat service's side of ChatClient, for tests: what the next logins and sends answer,
// messages and conversations arriving, buddy, group and chat room events, the session ending
// from afar, and what the app asked of the client. Events it causes reach the delegates on
// the main loop.
class ChatClientControl {
public:
    explicit ChatClientControl(ChatClient& client) : client_(client) {}

    // Logins answer in the order queued; with nothing queued a login succeeds. Automatic
    // logins take from the same queue.
    void failNextLogin(int code, std::string description = {});
    void succeedNextLogin();
    // User names tried, in order, and the passwords they came with: a record kept for tests
    // alone, as every record here (the latest ChatClient::kTestRecordsKept of each).
    std::vector<std::string> loginUsernames() const;
    std::vector<std::string> loginPasswords() const;
    // The client as it runs outside tests: it records nothing until the next resetForTesting.
    void recordNothing();
    // Sends of the simulated service: the next one fails with the code.
    void failNextSend(int code, std::string description = {});
    // The next push token handed over cannot be bound.
    void failDeviceBinding(int code);

    // A conversation of the logged-in user with that many unread messages from the chatter.
    // False, and nothing happens, while no one is logged in.
    bool addConversation(const std::string& chatter, ChatType type, int unreadMessages);
    // A message from the service to the logged-in user; the conversation is made when missing.
    bool receiveMessage(ChatMessage message);
    bool receiveOfflineMessages(std::vector<ChatMessage> messages);
    bool receiveCmdMessage(ChatMessage message);
    // The receiver of a message the user sent says it read it: the message is marked so (kept
    // too) and the delegates hear the receipt. False while no one is logged in.
    bool receiveReadReceipt(const std::string& messageId, const std::string& from);

    // What the client holds: groups with subjects, ignored groups, robots, buddies.
    void setGroupList(std::vector<ChatGroup> groups);
    void setIgnoredGroupIds(std::vector<std::string> groupIds);
    void setRobots(std::vector<ChatRobot> robots);
    // What a robot fetch of the simulated service answers: these robots, or once the failure.
    void setServerRobots(std::vector<ChatRobot> robots);
    void failNextRobotFetch(int code, std::string description = {});
    void setBuddies(std::vector<ChatBuddy> buddies);
    void setBlockedList(std::vector<std::string> blocked);
    // The buddy calls (buddies, requests, blocking, group answers) the app made of the simulated
    // service, as "<path> <field values...>" ("buddy/accept 10002"), and the failure the next
    // one answers.
    void failNextBuddyCall(int code, std::string description = {});
    const std::vector<std::string>& buddyCalls() const;
    // The local-data calls the app made, in order: "import <user>" and "load <user>".
    const std::vector<std::string>& databaseLoads() const;
    // The messages the app acknowledged as read, in order.
    const std::vector<std::string>& readAcks() const;
    // The pauses the relay's poll took, in seconds of the main loop's clock, each as it began.
    const std::vector<double>& pollPauses() const;
    // The attachments the relay's side has taken whole, as "<message id> <part>" ("file" or
    // "thumbnail"), each once its answer is awaited.
    const std::vector<std::string>& uploadsTaken() const;

    void changeConnectionState(ChatConnectionState state);
    void willAutoReconnect();
    void finishAutoReconnect(std::optional<ChatError> error);
    // The service ends the session: the user is forgotten, so no automatic login follows.
    void loginFromOtherDevice();
    void removeFromServer();
    void changeServers();
    void changeAppKey();

    // Buddy, group and chat room events, as the service reports them.
    void receiveBuddyRequest(const std::string& username, const std::string& message);
    void updateBuddyList(std::vector<std::string> buddies, std::vector<std::string> changed, bool isAdd);
    void removedByBuddy(const std::string& username);
    void rejectedByBuddy(const std::string& username);
    void receiveGroupInvitation(const std::string& groupId, const std::string& inviter);
    void receiveApplyToJoinGroup(const std::string& groupId, const std::string& applicant, std::optional<ChatError> error);
    void receiveGroupReject(const std::string& groupId, const std::string& invitee, const std::string& reason);
    void receiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName);
    void receiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string& message);

    // What the app handed the client.
    const std::string& appKey() const;
    const std::string& apnsCertName() const;
    const std::vector<std::string>& applicationEvents() const;
    const Json& launchOptions() const;
    const std::string& deviceToken() const;
    bool isDeviceTokenBound() const;
    // The unbind flag of each logoff asked for, in order.
    const std::vector<bool>& logoffs() const;
    // The next logoff of a logged-in user fails with the code (the user stays logged in).
    void failNextLogoff(int code, std::string description = {});

    // Push options: what the service hands the client (as after a login), and every update the
    // app asked for, in order.
    void setPushOptions(ChatPushOptions options);
    const std::vector<ChatPushOptions>& pushOptionsUpdates() const;

    // ---- public groups and chat rooms of the simulated service (ChatClientRooms.cpp)
    // Its public groups, in order, and its chat rooms with who is in each.
    void setPublicGroups(std::vector<ChatGroup> groups);
    void addChatroom(ChatChatroom chatroom, std::vector<std::string> occupants);
    // The next call of that path ("publicGroups", "chatroom/info", ...) fails.
    void failNextRoomCall(const std::string& path, int code, std::string description = {});
    // The calls asked of it, as "<path> <field values...>" in the order of the fields' names.
    std::vector<std::string> roomCalls() const;
    // While held, answers wait; released, they reach the main loop in the order asked.
    void holdRoomReplies();
    void releaseRoomReplies();
    // Only the answer asked last goes; the others stay held.
    void releaseLastRoomReply();
    // Answers waiting; a call is counted asked before its answer is back and held.
    size_t heldRoomReplies() const;
    // The user is put out of the chat room, as the service reports it.
    void removeFromChatroom(const std::string& chatroomId, int reason);
    // Someone else comes into the room, or leaves it.
    void chatroomOccupantComes(const std::string& chatroomId, const std::string& username);
    void chatroomOccupantGoes(const std::string& chatroomId, const std::string& username);
    // ---- end public groups and chat rooms

    // ---- groups the user is out of
    // The service says the user is out of the group (reason as ChatManagerDelegate::groupDidLeave);
    // the client no longer holds it.
    void leaveGroup(ChatGroup group, int reason);
    // ---- end groups the user is out of

    // ---- private groups of the simulated service (ChatClientGroups.cpp)
    // A group the service holds, with its occupants (owner first) and bans; calls go through the
    // room calls above (failNextRoomCall("group/add"), roomCalls(), holding replies).
    void addGroup(ChatGroup group);
    // The group as the service has it now.
    std::optional<ChatGroup> serviceGroup(const std::string& groupId) const;
    // The service reports a change the user did not make: the group's new information.
    void groupUpdated(ChatGroup group);
    // ---- end private groups

    // The process's end, as the client sees it at exit.
    void endOfProcess() { client_.shutdown(); }

private:
    // Fills in what the service would: id, time, receiver, chatter.
    ChatMessage deliver(ChatMessage message) const;

    ChatClient& client_;
};

} // namespace platform
