#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatBuddy.h"
#include "platform/services/ChatChatroom.h"
#include "platform/services/ChatError.h"
#include "platform/services/ChatGroup.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/services/ChatPushOptions.h"
#include "platform/services/ChatRobot.h"

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class Application;
class ChatClientControl;
class ChatConversation;
class ChatStore;
class DispatchQueue;
class Image;
class URLCancellation;

// The chat service's client. With the setting "chat_server_url" it talks to the chat relay
// there (the sample server plays it): logins, sends and attachments go over HTTP on the client's
// own threads, and one thread keeps a bounded long poll open for what the relay hands it, which
// it stores before anyone hears of it. Without that setting the service is simulated in process,
// and tests drive its side through control(). Either way everything it reports (delegate
// events, completions) arrives on the main loop, never inside the call that caused it. Its
// settings and each user's conversations live in SQLite under <home>/Library/chat/, so they
// survive a restart. Main thread only, but for updateMessageExtToDB.
class ChatClient {
public:
    using Completion = std::function<void(const Json& info, const std::optional<ChatError>& error)>;
    using MessageCompletion = std::function<void(const ChatMessagePtr& message, const std::optional<ChatError>& error)>;

    static ChatClient& shared();

    // The key and certificate name are settings ("chat_app_key", "chat_apns_cert_name"). An empty
    // key leaves the service unavailable: the error says so and every login fails. With automatic
    // login on and a user remembered, that user is logged in again (will/did-auto-login events).
    std::optional<ChatError> registerSDKWithAppKeyApnsCertName(const std::string& appKey,
                                                               const std::string& apnsCertName);
    bool isRegistered() const { return registered_; }
    bool isAutoFetchBuddyList() const { return autoFetchBuddyList_; }
    void setIsAutoFetchBuddyList(bool on) { autoFetchBuddyList_ = on; }
    // The client's console log (the setting "chat_console_log", off by default): what it sends
    // and hears, credentials masked.
    bool isConsoleLogEnabled() const;

    // Delegates are held weakly; adding one twice keeps one registration.
    void addDelegate(const std::shared_ptr<ChatManagerDelegate>& delegate);
    void removeDelegate(const ChatManagerDelegate* delegate);

    // The application's events, forwarded by the app.
    void applicationDidFinishLaunchingWithOptions(Application& application, const Json& launchOptions);
    void applicationWillResignActive(Application& application);
    void applicationDidEnterBackground(Application& application);
    void applicationWillEnterForeground(Application& application);
    void applicationDidBecomeActive(Application& application);
    void applicationWillTerminate(Application& application);
    void applicationDidReceiveMemoryWarning(Application& application);
    void applicationProtectedDataWillBecomeUnavailable(Application& application);
    void applicationProtectedDataDidBecomeAvailable(Application& application);
    // Binds the push token to this device's chat user; delegates hear didBindDeviceWithError.
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(Application& application,
                                                                     const std::string& deviceToken);
    void applicationDidFailToRegisterForRemoteNotificationsWithError(Application& application,
                                                                     const std::string& error);
    void applicationDidReceiveRemoteNotification(Application& application, const Json& userInfo);

    // Session. The flag is kept in the chat store; it is off until the app turns it on.
    bool isAutoLoginEnabled();
    // The chat store of this start lost what it kept (damaged and made anew, found empty, or kept
    // in memory on a home that takes no file): no user is remembered to log in again.
    bool storeStartedOver();
    void setIsAutoLoginEnabled(bool enabled);
    bool isLoggedIn() const { return !username_.empty(); }
    // {"username": ...} while logged in or logging in automatically, else null.
    Json loginInfo() const;
    // The password goes to the service only: it is neither stored nor logged. Against the relay
    // the app's session token ("accessToken" of the user defaults) goes beside it.
    void asyncLoginWithUsernamePassword(const std::string& username, const std::string& password,
                                        Completion onLogin);
    // Ends the session and forgets the user, so no automatic login follows. Fails with
    // NotLoggedIn when there is no session.
    void asyncLogoffWithUnbindDeviceToken(bool unbindDeviceToken, Completion onLogoff);

    // The logged-in user's conversations, in the order they began; none while logged out.
    std::vector<std::shared_ptr<ChatConversation>> conversations();
    std::vector<std::shared_ptr<ChatConversation>> loadAllConversationsFromDatabaseWithAppend2Chat(bool append2Chat);
    // The conversation with the chatter, made when missing; null while logged out.
    std::shared_ptr<ChatConversation> conversationForChatter(const std::string& chatter, ChatType type);
    // Removes conversations, with their messages when asked; true when any was there.
    bool removeConversationByChatter(const std::string& chatter, bool deleteMessages, bool append2Chat);
    bool removeConversationsByChatters(const std::vector<std::string>& chatters, bool deleteMessages, bool append2Chat);

    // Local data after a login (or while an automatic login runs, for its user): the import moves
    // messages kept in the store's first format into the current one; loading tells the
    // delegates the user's conversation list. Both do nothing otherwise. A failed automatic
    // login turns automatic login off: only the login screens can log the user in then.
    void importDataToNewDatabase();
    void loadDataFromDatabase();

    // What the client holds now: the groups (with their subjects), the groups whose pushes the
    // user ignores, the robots, the buddies. Groups are fetched and changed by the calls of
    // ChatClientGroups.cpp below.
    std::vector<ChatGroup> groupList() const;
    std::vector<std::string> ignoredGroupIds() const;
    // The robots as last fetched, kept in the store for when the service cannot be reached.
    std::vector<ChatRobot> robotList() const;
    // Asks the service for its robots; on success the client holds them. Fails with NotLoggedIn
    // when there is no session.
    using RobotsCompletion = std::function<void(const std::vector<ChatRobot>& robots, const std::optional<ChatError>& error)>;
    void asyncFetchRobotsFromServer(RobotsCompletion onRobots);
    // The push options the service holds for the user: the relay keeps them per user and hands
    // them over with each login; an update goes back to it in the background (ChatClientOptions.cpp).
    ChatPushOptions pushNotificationOptions() const { return pushOptions_; }
    void updatePushOptions(const ChatPushOptions& options);
    // The name the service's pushes give the user (push options' nickname), kept in the store and
    // by the relay.
    void setApnsNickname(const std::string& nickname);
    // Options of this device's client, kept in the chat store: connect by IP, and delete a
    // group's conversation when the user leaves the group.
    bool isUseIp();
    void setIsUseIp(bool useIp);
    bool isDeleteConversationWhenLeaveGroup();
    void setIsDeleteConversationWhenLeaveGroup(bool deleteConversation);
    // The client library's version.
    static std::string sdkVersion();

    // Messages. A send returns at once with the message delivering (1); the delegates then hear
    // didSendMessage, the message delivered (2) or failed (3). Attachments go up first, on a queue
    // of their own, so a long upload holds up no text, receipt, fetch or other call; messages
    // without a file to upload go out in the order sent. A message still delivering from an
    // earlier run (the app ended on its way) is failed when its user's chat starts, and its
    // resend is delivered once: the relay takes a message id once and answers a repeat as done.
    ChatMessagePtr asyncSendMessage(const ChatMessagePtr& message);
    ChatMessagePtr asyncResendMessage(const ChatMessagePtr& message);
    // Tells the sender the user read the message (once); marks it acknowledged.
    void sendReadAckForMessage(const ChatMessagePtr& message);
    // Saves the message's extension to the store. Safe from any thread.
    bool updateMessageExtToDB(const ChatMessage& message);
    // Downloads a received attachment's thumbnail, or the attachment itself, to a local file
    // named by the message (never by a display name); the completion runs on the main loop.
    void asyncFetchMessageThumbnail(const ChatMessagePtr& message, MessageCompletion completion);
    void asyncFetchMessage(const ChatMessagePtr& message, MessageCompletion completion);
    // The client's record of a stored message: the same object for as long as someone holds it.
    ChatMessagePtr recordFor(const ChatMessage& message);

    // Attachment bodies made from the app's media: the picture encoded as JPEG at the quality
    // with a thumbnail beside it, a voice file with its length, a movie with a thumbnail.
    ChatMessageBody imageBody(const Image& image, const std::string& displayName, double compressionQuality);
    ChatMessageBody voiceBody(const std::string& path, const std::string& displayName, int duration);
    // A movie handed over in the temporary folder is moved to the chat's own files, where it stays.
    ChatMessageBody videoBody(const std::string& path, const std::string& displayName);

    // Buddies, friend requests, the blocked list and group applications (ChatClientBuddies.cpp).
    // The lists are what the client holds: fetched at a relay login, changed by the calls
    // below and by what the service reports (delegates hear didUpdateBuddyList and
    // didUpdateBlockedList). The synchronous calls wait for the service on the calling thread,
    // bounded by the relay's time-out (ServerTimeout), and fail with NotLoggedIn without a session.
    std::vector<ChatBuddy> buddyList() const { return buddies_; }
    using BuddiesCompletion = std::function<void(const std::vector<ChatBuddy>& buddies, const std::optional<ChatError>& error)>;
    void asyncFetchBuddyListWithCompletion(BuddiesCompletion onBuddies);
    std::optional<ChatError> removeBuddy(const std::string& username, bool removeFromRemote);
    std::optional<ChatError> addBuddy(const std::string& username, const std::string& message);
    std::optional<ChatError> acceptBuddyRequest(const std::string& username);
    std::optional<ChatError> rejectBuddyRequest(const std::string& username, const std::string& reason);
    std::vector<std::string> blockedList() const { return blocked_; }
    // The blocked list as the service has it now; on a failure the held one stays and none is given.
    std::vector<std::string> fetchBlockedList(std::optional<ChatError>* error);
    using ErrorCompletion = std::function<void(const std::optional<ChatError>& error)>;
    void asyncBlockBuddy(const std::string& username, int relationship, ErrorCompletion onBlocked);
    std::optional<ChatError> unblockBuddy(const std::string& username);
    std::optional<ChatError> acceptApplyJoinGroup(const std::string& groupId, const std::string& groupSubject,
                                                  const std::string& applicant);
    void rejectInvitationForGroup(const std::string& groupId, const std::string& inviter, const std::string& reason);
    void rejectApplyJoinGroup(const std::string& groupId, const std::string& groupSubject, const std::string& applicant,
                              const std::string& reason);

    // ---- public groups and chat rooms (ChatClientRooms.cpp)
    // Public groups come in pages after a cursor (empty for the first page); a page's cursor is
    // empty on the last. A lookup finds a public group by its exact id: no error and no group
    // when there is none. Joining takes an open group (style 3) at once; applying to one that
    // needs approval (style 2) tells its owner. A joined group is then among groupList().
    using PublicGroupsCompletion = std::function<void(const std::vector<ChatGroup>& groups, const std::string& cursor,
                                                      const std::optional<ChatError>& error)>;
    using GroupCompletion = std::function<void(const std::optional<ChatGroup>& group, const std::optional<ChatError>& error)>;
    void asyncFetchPublicGroupsFromServerWithCursorPageSize(const std::string& cursor, int pageSize,
                                                            PublicGroupsCompletion completion);
    void asyncSearchPublicGroupWithGroupId(const std::string& groupId, GroupCompletion completion);
    // A public group's information, its member list left out.
    void asyncFetchPublicGroupInfo(const std::string& groupId, GroupCompletion completion);
    void asyncJoinPublicGroup(const std::string& groupId, GroupCompletion completion);
    void asyncApplyJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& message,
                                   GroupCompletion completion);
    // Chat rooms: a page size of -1 asks for all in one page. Joining a room the user is in
    // answers ChatroomAlreadyJoined (1041) with the room. The two fetches of one room wait for
    // the service on the calling thread and are safe on any thread.
    using ChatroomsCompletion = std::function<void(const std::vector<ChatChatroom>& chatrooms, const std::string& cursor,
                                                   const std::optional<ChatError>& error)>;
    using ChatroomCompletion = std::function<void(const ChatChatroom& chatroom, const std::optional<ChatError>& error)>;
    void asyncFetchChatroomsFromServerWithCursorPageSize(const std::string& cursor, int pageSize, ChatroomsCompletion completion);
    std::optional<ChatChatroom> fetchChatroomInfo(const std::string& chatroomId, std::optional<ChatError>* error);
    std::vector<std::string> fetchOccupantsOfChatroom(const std::string& chatroomId, const std::string& cursor, int pageSize,
                                                      std::string* nextCursor, std::optional<ChatError>* error);
    void asyncJoinChatroom(const std::string& chatroomId, ChatroomCompletion completion);
    void asyncLeaveChatroom(const std::string& chatroomId, ChatroomCompletion completion);
    // ---- end public groups and chat rooms

    // ---- private groups (ChatClientGroups.cpp)
    // The groups the user is in, public or private, as the service lists them; on success the
    // client holds them (groupList()) and delegates hear the list. Fails with NotLoggedIn
    // without a session. Every call that answers with a group updates the held one. The service
    // refuses what the user's role does not allow (only the owner removes, bans, unbans,
    // renames or dissolves; adding needs the owner or a group of style 1), with a description.
    using GroupsCompletion = std::function<void(const std::vector<ChatGroup>& groups, const std::optional<ChatError>& error)>;
    void asyncFetchMyGroupList(GroupsCompletion onGroups);
    // A group's information, with or without its member list.
    void asyncFetchGroupInfo(const std::string& groupId, bool includesOccupantList, GroupCompletion completion);
    // Invitees are in the group at once, and hear of it. Styles as ChatGroup numbers them.
    void asyncCreateGroup(const std::string& subject, const std::string& description, const std::vector<std::string>& invitees,
                          const std::string& welcomeMessage, int style, int maxUsersCount, GroupCompletion completion);
    // Waits for the service on the calling thread; safe on any thread.
    std::optional<ChatGroup> addOccupants(const std::vector<std::string>& occupants, const std::string& groupId,
                                          const std::string& welcomeMessage, std::optional<ChatError>* error);
    void asyncRemoveOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion);
    // Bans take the users out of the group and keep them out; unbanning lets them be added again.
    void asyncBlockOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion);
    void asyncUnblockOccupants(const std::vector<std::string>& occupants, const std::string& groupId, GroupCompletion completion);
    // The owner's view of the bans; the held group's bans become the list.
    using BansCompletion = std::function<void(const std::vector<std::string>& bans, const std::optional<ChatError>& error)>;
    void asyncFetchGroupBansList(const std::string& groupId, BansCompletion completion);
    // Dissolving (the owner) or leaving (a member) drops the group from the held list.
    using GroupLeaveCompletion = std::function<void(const ChatGroup& group, ChatGroupLeaveReason reason,
                                                    const std::optional<ChatError>& error)>;
    void asyncDestroyGroup(const std::string& groupId, GroupLeaveCompletion completion);
    void asyncLeaveGroup(const std::string& groupId, GroupLeaveCompletion completion);
    // The user's own settings of a group: its push notices, and its messages blocked.
    using IgnoredCompletion = std::function<void(const std::vector<std::string>& ignoredGroupIds, const std::optional<ChatError>& error)>;
    void asyncIgnoreGroupPushNotification(const std::string& groupId, bool ignore, IgnoredCompletion completion);
    void asyncBlockGroup(const std::string& groupId, GroupCompletion completion);
    void asyncUnblockGroup(const std::string& groupId, GroupCompletion completion);
    // Nothing is reported back: delegates hear the group's new information once it is changed.
    void asyncChangeGroupSubject(const std::string& subject, const std::string& groupId);
    // ---- end private groups

    // The relay session of the chat login, by which the backend knows its current user; empty
    // without one.
    std::string sessionToken() const;

    // The service's side, for tests.
    ChatClientControl control();
    // Tests: forgets everything in memory (a restart); the chat store's files stay. From then on
    // the client keeps a record of what the app asked of it, for the control to read: the latest
    // kTestRecordsKept of each kind. Outside tests it keeps none, and no password at all.
    void resetForTesting();
    static constexpr size_t kTestRecordsKept = 100;

private:
    friend class ChatClientControl;
    friend class ChatConversation;
    struct LoginAttempt {
        std::string username;
        std::string password;
    };
    // Kept only while tests read the records, the oldest going past the bound.
    template <typename T>
    void noteForTests(std::vector<T>& record, std::type_identity_t<T> entry)
    {
        if (!keepsTestRecords_)
            return;
        record.push_back(std::move(entry));
        if (record.size() > kTestRecordsKept)
            record.erase(record.begin());
    }
    struct Relay;

    ChatClient();
    // At exit, before the main loop goes: every call on its way to the relay is cancelled (an
    // upload on a slow line would hold the end for as long as it takes), and the poll thread and
    // the queued work end. The client itself stays, so that delegates that go later can still
    // leave it.
    void shutdown();
    std::shared_ptr<ChatStore> store();
    void post(std::function<void()> task);
    void notifyDelegates(std::function<void(ChatManagerDelegate&)> event);
    void recordApplicationEvent(std::string name);
    std::optional<ChatError> takeLoginOutcome();
    void startSession(const std::string& username, const std::string& relayToken);
    void endSession(bool forgetUser);
    void autoLogin(const std::string& username);
    void autoLoginFailed();
    std::string localOwner() const;
    void relayLogin(const std::string& username, const std::string& password, Completion onLogin);
    void relayResume(const std::string& username);
    void startPolling(const std::string& username, const std::string& token);
    void stopPolling();
    void pollLoop(std::shared_ptr<Relay> relay);
    // The poll thread waits for the pause the main thread chooses, on the loop's clock; false when
    // the relay stops.
    bool pauseOnMainLoop(const std::shared_ptr<Relay>& relay, std::function<double(Relay&)> choose);
    // After an empty answer: the relay's own wish (bounded), and a growing pause while answers come
    // back early, before half their wait. Main thread.
    double pauseAfterEmptyPoll(Relay& relay, double wait, double retryAfter);
    // Uploads the message's missing attachments and sends it, on a queue's thread: the error, if any.
    std::optional<ChatError> sendThroughRelay(Relay& relay, ChatMessage& sent, unsigned generation);
    // Sends of an earlier run that never finished are failed, so they show their resend mark.
    void failUnfinishedSends(const std::string& owner);
    void deliver(const std::vector<ChatMessage>& messages, const std::vector<std::pair<std::string, std::string>>& receipts,
                 bool offline);
    void sessionEnded(const std::string& reason);
    void finishSend(const ChatMessagePtr& message, const ChatMessage& sent, const std::optional<ChatError>& error);
    void fetchAttachment(const ChatMessagePtr& message, bool thumbnail, MessageCompletion completion);
    // Calls to the relay that are quick (sends without a file to upload, receipts, logins, room
    // and buddy calls), the uploads of attachments and the messages they go with, the fetches of
    // attachments, and the push options, each on a queue of its own.
    DispatchQueue& workQueue();
    DispatchQueue& uploadQueue();
    DispatchQueue& fetchQueue();
    DispatchQueue& optionsQueue();
    std::string attachmentFolder();
    std::string keptMovie(const std::string& path);
    void consoleLog(const std::string& line) const;
    void announceConversations();
    void holdRobots(const std::vector<ChatRobot>& robots);
    // Buddies (ChatClientBuddies.cpp): one synchronous call to the service, the lists held, and
    // what the relay reports about them.
    std::optional<ChatError> buddyCall(const std::string& path, std::vector<std::pair<std::string, std::string>> fields);
    // Held lists are kept in the store per user, so that they are there at the next start.
    void holdBuddies(std::vector<ChatBuddy> buddies, std::vector<std::string> blocked);
    void restoreBuddies(const std::string& username);
    void fetchBuddiesFromRelay(BuddiesCompletion onBuddies);
    void relayEvent(const Json& entry);
    // The push options the relay handed over with a login (ChatClientOptions.cpp); an update
    // goes back to it in the background.
    void holdPushOptions(const Json& options);
    void sendPushOptions();

    // ---- public groups and chat rooms (ChatClientRooms.cpp)
    struct Rooms;
    // One call to the service's rooms, from any thread: the relay's answer, or the simulated
    // service's (kept in rooms_, under its own lock).
    Json roomCall(const std::string& path, const Json& fields, std::optional<ChatError>* error);
    // Kept for tests as the call is made, on the caller's thread.
    void noteRoomCall(const std::string& path, const Json& fields);
    Json simulatedRoomCall(const std::string& user, const std::string& path, const Json& fields, std::optional<ChatError>* error);
    // Runs the call on the client's queue and hands the answer to the main loop.
    void asyncRoomCall(const std::string& path, Json fields,
                       std::function<void(const Json& answer, const std::optional<ChatError>& error)> done);
    void roomEvent(const Json& entry);
    // Made once, on first use; a reset empties it.
    Rooms& rooms();
    void resetRooms();
    // The relay of the session, for calls from other threads (under sessionMutex_).
    std::shared_ptr<Relay> sessionRelay_;
    // ---- end public groups and chat rooms

    // ---- private groups (ChatClientGroups.cpp)
    // The held group takes the service's answer (or joins the list); delegates hear the list
    // when it grew. A failure or a missing group changes nothing.
    void holdGroup(const ChatGroup& group);
    void dropGroup(const std::string& groupId);
    void announceGroupList();
    void asyncGroupCall(const std::string& path, Json fields, GroupCompletion completion);
    // The simulated service's groups; the public ones the user joined come with "groups/mine".
    Json simulatedGroupCall(const std::string& user, const std::string& path, const Json& fields,
                            const std::vector<ChatGroup>& joinedPublic, std::optional<ChatError>* error);
    void resetGroups();
    void groupEvent(const Json& entry);
    // ---- end private groups

    // Bumped by resetForTesting, so that work posted before a reset does nothing after it.
    unsigned generation_ = 0;
    std::shared_ptr<ChatStore> store_;
    bool registered_ = false;
    std::string appKey_;
    std::string apnsCertName_;
    bool autoFetchBuddyList_ = false;
    std::vector<std::weak_ptr<ChatManagerDelegate>> delegates_;
    std::string username_;
    std::string autoLoginUser_;
    std::string deviceToken_;
    bool deviceTokenBound_ = false;
    std::shared_ptr<Relay> relay_;
    // Ends every call to the relay at the end of the process; a reset makes another.
    std::shared_ptr<URLCancellation> calls_;
    std::unique_ptr<DispatchQueue> workQueue_;
    std::unique_ptr<DispatchQueue> uploadQueue_;
    std::unique_ptr<DispatchQueue> fetchQueue_;
    std::unique_ptr<DispatchQueue> optionsQueue_;
    std::map<std::string, std::weak_ptr<ChatMessage>> records_;
    // Messages sent in this run whose outcome is not known yet.
    std::set<std::string> sending_;
    // The session's user and store, for saves from other threads.
    mutable std::mutex sessionMutex_;
    std::string sessionOwner_;
    std::shared_ptr<ChatStore> sessionStore_;
    ChatPushOptions pushOptions_;

    // What the service side saw and will answer; read and set through ChatClientControl. The
    // records are kept only once a test has reset the client.
    std::atomic<bool> keepsTestRecords_{false};
    std::deque<std::optional<ChatError>> loginOutcomes_;
    std::deque<std::optional<ChatError>> sendOutcomes_;
    std::optional<ChatError> bindOutcome_;
    std::vector<LoginAttempt> loginAttempts_;
    std::vector<std::string> applicationEvents_;
    Json launchOptions_;
    std::vector<bool> logoffs_;
    std::vector<std::string> databaseLoads_;
    std::vector<ChatGroup> groupList_;
    std::vector<std::string> ignoredGroupIds_;
    std::vector<ChatRobot> robots_;
    std::vector<ChatRobot> serverRobots_;
    std::deque<ChatError> robotFetchFailures_;
    std::vector<ChatBuddy> buddies_;
    std::vector<std::string> blocked_;
    // The simulated service's buddy calls ("accept 10002", ...) and the failures it answers next.
    std::vector<std::string> buddyCalls_;
    std::deque<ChatError> buddyCallFailures_;
    std::vector<std::string> readAcks_;
    std::vector<ChatPushOptions> pushOptionsUpdates_;
    std::deque<ChatError> logoffFailures_;
    // The poll thread's pauses, in seconds of the loop's clock, as each began.
    std::vector<double> pollPauses_;
    // Attachments the relay's side had taken whole, as "<message id> <part>".
    std::vector<std::string> uploadsTaken_;
};

} // namespace platform
