#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatChatroom.h"
#include "platform/services/ChatError.h"
#include "platform/services/ChatGroup.h"
#include "platform/services/ChatMessage.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChatConversation;

enum class ChatConnectionState : int { Connected = 0, Disconnected = 1 };

// What the chat client tells its delegates, always on the main loop. Every method is optional.
class ChatManagerDelegate {
public:
    virtual ~ChatManagerDelegate() = default;

    // Session. The login info is {"username": ...}; the error is empty on success.
    virtual void willAutoLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didAutoLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didLoginWithInfoError(const Json& loginInfo, const std::optional<ChatError>& error) {}
    virtual void didBindDeviceWithError(const std::optional<ChatError>& error) {}
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
    virtual void didServersChanged() {}
    virtual void didAppkeyChanged() {}
    virtual void didConnectionStateChanged(ChatConnectionState connectionState) {}
    virtual void willAutoReconnect() {}
    virtual void didAutoReconnectFinishedWithError(const std::optional<ChatError>& error) {}

    // Conversations and messages.
    virtual void didUpdateConversationList(const std::vector<std::shared_ptr<ChatConversation>>& conversationList) {}
    virtual void didUnreadMessagesCountChanged() {}
    virtual void didReceiveMessage(const ChatMessagePtr& message) {}
    virtual void didReceiveCmdMessage(const ChatMessagePtr& cmdMessage) {}
    // What waited for the user while away comes as one batch: begun, received, ended.
    virtual void willReceiveOfflineMessages() {}
    virtual void didFinishedReceiveOfflineMessages(const std::vector<ChatMessagePtr>& offlineMessages) {}
    virtual void didEndReceiveOfflineMessages() {}
    virtual void didFinishedReceiveOfflineCmdMessages(const std::vector<ChatMessagePtr>& offlineCmdMessages) {}
    // A message handed to asyncSendMessage has reached the service (no error) or failed.
    virtual void didSendMessage(const ChatMessagePtr& message, const std::optional<ChatError>& error) {}
    // The service's report of a message it did not take: its id, its conversation and why.
    // Follows didSendMessage's error.
    virtual void didFailSendingMessage(const std::string& messageId, const std::string& chatter, const ChatError& error) {}
    // The receiver of the message read it.
    virtual void didReceiveHasReadResponse(const std::string& messageId, const std::string& from) {}
    // An attachment (thumbnail, file) finished downloading or failed.
    virtual void didMessageAttachmentsStatusChanged(const ChatMessagePtr& message, const std::optional<ChatError>& error) {}

    // Buddies.
    virtual void didReceiveBuddyRequest(const std::string& username, const std::string& message) {}
    virtual void didUpdateBuddyList(const std::vector<std::string>& buddyList, const std::vector<std::string>& changedBuddies,
                                    bool isAdd) {}
    virtual void didRemovedByBuddy(const std::string& username) {}
    virtual void didRejectedByBuddy(const std::string& username) {}
    virtual void didAcceptedByBuddy(const std::string& username) {}
    virtual void didAcceptBuddySucceed(const std::string& username) {}
    virtual void didUpdateBlockedList(const std::vector<std::string>& blockedList) {}

    // Groups and chat rooms.
    virtual void didUpdateGroupList(const std::vector<std::string>& groupList, const std::optional<ChatError>& error) {}
    virtual void didReceiveGroupInvitationFrom(const std::string& groupId, const std::string& inviter, const std::string& message) {}
    virtual void didReceiveApplyToJoinGroup(const std::string& groupId, const std::string& applicant,
                                            const std::optional<ChatError>& error) {}
    virtual void didReceiveGroupRejectFrom(const std::string& groupId, const std::string& invitee, const std::string& reason) {}
    virtual void didReceiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& groupName) {}
    virtual void didReceiveChatroomInvitation(const std::string& chatroomId, const std::string& inviter, const std::string& message) {}

    // ---- public groups and chat rooms (ChatClientRooms.cpp)
    // Someone asked to join a public group the user owns, with a message.
    virtual void didReceiveApplyToJoinPublicGroup(const std::string& groupId, const std::string& groupName,
                                                  const std::string& applicant, const std::string& message) {}
    // Someone else came into, or left, a chat room the user is in.
    virtual void chatroomOccupantDidJoin(const ChatChatroom& chatroom, const std::string& username) {}
    virtual void chatroomOccupantDidLeave(const ChatChatroom& chatroom, const std::string& username) {}
    // The user is out of the chat room; the reason is the service's code (2: the room was removed).
    virtual void beingRemovedFromChatroom(const ChatChatroom& chatroom, int reason) {}
    // ---- end public groups and chat rooms

    // ---- groups the user is out of
    // The user is out of the group: reason 0 removed by the owner, 1 the group dissolved, 2 the
    // user left it (ChatGroupLeaveReason).
    virtual void groupDidLeave(const ChatGroup& group, int reason, const std::optional<ChatError>& error) {}
    // The service changed a group the user is in (members, bans, subject, settings).
    virtual void groupDidUpdateInfo(const ChatGroup& group, const std::optional<ChatError>& error) {}
    // ---- end groups the user is out of

    // ---- private groups (ChatClientGroups.cpp)
    // The groups whose push notices the user ignores, after a change of that setting.
    virtual void didIgnoreGroupPushNotification(const std::vector<std::string>& ignoredGroupIds,
                                                const std::optional<ChatError>& error) {}
    // ---- end private groups
};

} // namespace platform
