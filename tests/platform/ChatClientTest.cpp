/*
 * Runs the chat client against its simulated service and a store in a temporary home. A call that
 * needs an answer queues it on the main loop, so nothing is heard until the test drains the loop;
 * most tests check the silence before and the events after. Outcomes are queued beforehand through
 * the client's control object. The client is one shared object, so a reset followed by a new
 * registration stands for a relaunch: memory is lost while the store's files remain. Registration
 * has to come before login, and conversations can be added only for a logged-in user.
 */
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLConnection.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Application.h"
#include "tests/support/FileFacts.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using platform::ChatClient;
using platform::ChatConnectionState;
using platform::ChatError;
using platform::ChatGroup;
using platform::ChatManagerDelegate;
using platform::ChatMessage;
using platform::ChatType;
using platform::FileManager;
using platform::Json;
using platform::RunLoop;
using platform::URLConnection;

namespace {

// Gives "1001:ok" on success. After a failed automatic login the info names nobody, so the text is
// ":1036", with nothing before the colon.
std::string describe(const Json& info, const std::optional<ChatError>& error)
{
    return platform::stringValue(platform::valueForKey(info, "username")) + ":" +
           (error ? std::to_string(error->code) : "ok");
}

// Writes each event it hears as one line.
class RecordingDelegate : public ChatManagerDelegate {
public:
    void willAutoLoginWithInfoError(const Json& info, const std::optional<ChatError>& error) override
    {
        events.push_back("willAutoLogin " + describe(info, error));
    }
    void didAutoLoginWithInfoError(const Json& info, const std::optional<ChatError>& error) override
    {
        events.push_back("didAutoLogin " + describe(info, error));
    }
    void didLoginWithInfoError(const Json& info, const std::optional<ChatError>& error) override
    {
        events.push_back("didLogin " + describe(info, error));
    }
    void didLoginFromOtherDevice() override { events.push_back("otherDevice"); }
    void didAppkeyChanged() override { events.push_back("appKey"); }
    void didConnectionStateChanged(ChatConnectionState state) override
    {
        // Any state other than Connected is written as "disconnected".
        events.push_back(state == ChatConnectionState::Connected ? "connected" : "disconnected");
    }
    void didUpdateConversationList(const std::vector<std::shared_ptr<platform::ChatConversation>>& list) override
    {
        events.push_back("conversations " + std::to_string(list.size()));
    }
    void didUnreadMessagesCountChanged() override { events.push_back("unread"); }
    void didReceiveMessage(const platform::ChatMessagePtr& message) override
    {
        // Reads the first body without a check, so a message that gets here must have one.
        events.push_back("message " + message->from + " " + message->firstBody()->text);
    }
    void didUpdateGroupList(const std::vector<std::string>& groups, const std::optional<ChatError>& error) override
    {
        // The code is added just for a failure: "groups 2" is a good answer, and an error would
        // follow the count after a space.
        events.push_back("groups " + std::to_string(groups.size()) + (error ? " " + std::to_string(error->code) : ""));
    }

    std::vector<std::string> events;
};

class ChatClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<platform::ManualClock>());
        // The client outlives each test, so what an earlier one left in memory has to go before
        // this one starts.
        client.resetForTesting();
        platform::Log::startCapture();
    }
    void TearDown() override
    {
        platform::Log::stopCapture();
        client.resetForTesting();
        RunLoop::main().reset();
    }

    // What a relaunch does: memory is gone, the home's files stay.
    // A user logged in with automatic login on, then the app started again: nothing has been
    // registered yet in the new process. The delegate hears what happens next.
    std::shared_ptr<RecordingDelegate> restartWithRememberedUser(const std::string& user)
    {
        client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
        // login() returns an error or nothing, so a true value is a failure. The null pointer then
        // makes the caller's assertion stop the test.
        if (login(user))
            return nullptr;
        client.setIsAutoLoginEnabled(true);
        restart();
        // Added after the restart and before any registration, so it hears the automatic login
        // from its first event. The client does not keep it alive, so a caller who wants the
        // events must hold the returned pointer.
        auto delegate = std::make_shared<RecordingDelegate>();
        client.addDelegate(delegate);
        return delegate;
    }

    void restart()
    {
        // The temporary home is left alone, which is what lets the next registration find the
        // flag, the user and the conversations again.
        RunLoop::main().reset();
        client.resetForTesting();
    }

    // Logs in with the next queued outcome and runs the loop until the answer is in.
    std::optional<ChatError> login(const std::string& user, const std::string& password = "pw")
    {
        // Empty means success, which is why tests write ASSERT_FALSE(login(...)) for a login that
        // must work.
        std::optional<ChatError> result;
        bool answered = false;
        client.asyncLoginWithUsernamePassword(user, password, [&](const Json&, const std::optional<ChatError>& error) {
            result = error;
            answered = true;
        });
        // The callback writes to this function's locals by reference, so the answer has to arrive
        // before the return; the check below confirms that it did.
        RunLoop::main().drain();
        EXPECT_TRUE(answered);
        return result;
    }

    int unreadSum()
    {
        int sum = 0;
        // Covers the conversations the client currently lists. With nobody logged in that list is
        // empty and the sum is 0.
        for (const auto& conversation : client.conversations())
            sum += conversation->unreadMessagesCount();
        return sum;
    }

    // The file the client keeps below the home. Tests read it, cut it short and look for its
    // companions by adding a suffix to this path.
    std::string storePath() const { return home / "Library/chat/chat.sqlite"; }

    TemporaryHome home;
    // A reference to the shared client and not a new one for each test, hence the resets in SetUp
    // and TearDown.
    ChatClient& client = ChatClient::shared();
};

TEST_F(ChatClientTest, AutoLoginFlagSurvivesARestart)
{
    EXPECT_FALSE(client.isAutoLoginEnabled());
    // The flag is written without a registration or a login, and both values are carried over a
    // restart, so turning it off is stored as well as turning it on.
    client.setIsAutoLoginEnabled(true);
    restart();
    EXPECT_TRUE(client.isAutoLoginEnabled());
    client.setIsAutoLoginEnabled(false);
    restart();
    EXPECT_FALSE(client.isAutoLoginEnabled());

    EXPECT_EQ(fileMode(storePath()), 0600);
}

// A screen waits on the service's answer as on its own requests: the app is idle (what the driver
// and the tests wait for after each command) only once the answer has been heard.
TEST_F(ChatClientTest, TheAppIsNotIdleWhileAServiceCallIsOnItsWay)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_FALSE(login("1001"));
    // Holds back the service's reply, so the request stays on its way for as long as the test
    // needs.
    client.control().holdRoomReplies();
    bool answered = false;
    client.asyncFetchPublicGroupsFromServerWithCursorPageSize(
        "", 50,
        [&](const std::vector<platform::ChatGroup>&, const std::string&, const std::optional<ChatError>&) { answered = true; });
    // Waits until the request has got as far as the hold. Asking about idleness earlier would not
    // test a call that is under way.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return client.control().heldRoomReplies() == 1; }, 10));
    bool idle = false;
    URLConnection::notifyWhenIdle([&] { idle = true; });
    // Gives the idle callback every chance to run too early; it must still be waiting afterwards.
    RunLoop::main().drain();
    EXPECT_FALSE(idle) << "idle while the answer is still to come";

    client.control().releaseRoomReplies();
    // The loop stops as soon as idleness is announced, so the next check shows that the answer had
    // been heard by then.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return idle; }, 10));
    EXPECT_TRUE(answered) << "idle before the answer was heard";
}

TEST_F(ChatClientTest, RegistrationLogsTheRememberedUserInAgainOnTheMainLoop)
{
    auto delegate = restartWithRememberedUser("1001");
    ASSERT_TRUE(delegate);
    // The empty result means the registration itself succeeded. It says nothing about the login,
    // which has not happened yet.
    EXPECT_FALSE(client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2"));
    EXPECT_TRUE(delegate->events.empty()) << "events never arrive inside the call";
    EXPECT_FALSE(client.isLoggedIn());

    RunLoop::main().drain();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willAutoLogin 1001:ok", "connected", "didAutoLogin 1001:ok"}));
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(client.loginInfo(), (Json{{"username", "1001"}}));
    // The first login with a password was recorded before the restart and went with it. The
    // automatic one adds no entry, so the list is empty.
    EXPECT_EQ(client.control().loginUsernames(), std::vector<std::string>{}) << "no password was needed";
}

TEST_F(ChatClientTest, AFailedAutoLoginReportsItsErrorAndStaysLoggedOut)
{
    auto delegate = restartWithRememberedUser("1001");
    ASSERT_TRUE(delegate);
    // A queued outcome applies to an automatic login as well as to one with a password.
    client.control().failNextLogin(ChatError::NetworkNotConnected);
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    RunLoop::main().drain();
    // There is no "connected" between the two events, and the failed answer carries no user name,
    // only code 1036.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"willAutoLogin 1001:ok", "didAutoLogin :1036"}));
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_TRUE(client.loginInfo().is_null());
}

TEST_F(ChatClientTest, NoAutoLoginWithoutBothTheFlagAndARememberedUser)
{
    const struct {
        const char* name;
        bool flag;
        // With the flag off there is still a remembered user; after logging off the flag is still
        // on but nobody is remembered. Each case thus lacks just one of the two conditions.
        bool logOff;
    } cases[] = {{"flag off", false, false}, {"logged off", true, true}};
    for (const auto& c : cases) {
        // Clears the login left by the case before, so that each one starts logged out.
        restart();
        client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
        ASSERT_FALSE(login("1001"));
        client.setIsAutoLoginEnabled(c.flag);
        if (c.logOff) {
            // A null callback is allowed when the caller does not care about the answer.
            client.asyncLogoffWithUnbindDeviceToken(true, nullptr);
            RunLoop::main().drain();
        }
        restart();
        auto delegate = std::make_shared<RecordingDelegate>();
        client.addDelegate(delegate);
        client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
        RunLoop::main().drain();
        EXPECT_TRUE(delegate->events.empty()) << c.name;
        EXPECT_FALSE(client.isLoggedIn()) << c.name;
    }
}

TEST_F(ChatClientTest, LoginAnswersWithTheQueuedOutcomes)
{
    const struct {
        // No code stands for a login with nothing queued, which succeeds.
        std::optional<int> code;
        bool loggedIn;
    } cases[] = {{std::nullopt, true}, {1003, false}, {1036, false}, {1004, false}};
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    for (const auto& c : cases) {
        restart();
        client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
        if (c.code)
            client.control().failNextLogin(*c.code, "failed");
        // Starts as a text the service never answers with. A failed login gives null, so null can
        // be told apart from a callback that has not run.
        Json info = "unanswered";
        std::optional<ChatError> error;
        client.asyncLoginWithUsernamePassword("1001", "pw", [&](const Json& i, const std::optional<ChatError>& e) {
            info = i;
            error = e;
        });
        EXPECT_EQ(info, "unanswered") << "the answer comes on the main loop";
        RunLoop::main().drain();
        EXPECT_EQ(error ? std::optional<int>(error->code) : std::nullopt, c.code);
        EXPECT_EQ(client.isLoggedIn(), c.loggedIn);
        EXPECT_EQ(info, c.loggedIn ? Json({{"username", "1001"}}) : Json());
    }
}

TEST_F(ChatClientTest, ARetryAfterATimeoutTakesTheNextOutcome)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // Two failures are queued and each login uses up one. The third finds none left and succeeds.
    client.control().failNextLogin(ChatError::ServerTimeout);
    client.control().failNextLogin(ChatError::ServerTimeout);
    EXPECT_EQ(login("1001")->code, ChatError::ServerTimeout);
    EXPECT_EQ(login("1001")->code, ChatError::ServerTimeout);
    EXPECT_FALSE(login("1001"));
    // Failed attempts are recorded too, so three calls leave three names.
    EXPECT_EQ(client.control().loginUsernames(), (std::vector<std::string>{"1001", "1001", "1001"}));
}

TEST_F(ChatClientTest, WithoutAnAppKeyChatIsUnavailable)
{
    EXPECT_EQ(login("1001")->code, ChatError::InvalidAppKey) << "not registered";
    // An empty key is refused and leaves the client as if it had never been registered: the next
    // login fails with the same code as the one before.
    const auto error = client.registerSDKWithAppKeyApnsCertName("", "qvo_2");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ChatError::InvalidAppKey);
    EXPECT_EQ(login("1001")->code, ChatError::InvalidAppKey);
    EXPECT_FALSE(client.isLoggedIn());
}

TEST_F(ChatClientTest, ThePasswordIsNeitherStoredNorLogged)
{
    const std::string password = "b829ec8fe0f1c7479f729a49e252e25d";
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // Automatic login makes the client remember the user on disk, which is the case in which a
    // password might be written along with the rest.
    client.setIsAutoLoginEnabled(true);
    ASSERT_FALSE(login("1001", password));
    restart();

    for (const auto& path : FileManager::subpaths(home.path())) {
        const auto bytes = FileManager::readFile(home / path);
        // Paths that can't be read as a file, such as folders, are passed over.
        if (bytes) {
            EXPECT_EQ(bytes->find(password), std::string::npos) << path;
        }
    }
    // Log capture began in SetUp, so the lines from the login itself are among those searched.
    for (const auto& line : platform::Log::captured())
        EXPECT_EQ(line.find(password), std::string::npos) << line;
}

TEST_F(ChatClientTest, EventsReachOnlyLiveAddedDelegatesOnce)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_FALSE(login("1001"));
    auto kept = std::make_shared<RecordingDelegate>();
    auto removed = std::make_shared<RecordingDelegate>();
    auto dropped = std::make_shared<RecordingDelegate>();
    std::weak_ptr<RecordingDelegate> droppedWatch = dropped;
    client.addDelegate(kept);
    // Added a second time on purpose: the expected list below shows each event once.
    client.addDelegate(kept);
    client.addDelegate(removed);
    client.addDelegate(dropped);

    // The event is queued while three delegates are registered, and two of them leave before the
    // loop runs. Who hears it is therefore settled at delivery, not when it was raised.
    client.control().changeAppKey();
    client.removeDelegate(removed.get());
    // The test held the only strong reference, so the watch expires at once, even with an event
    // still waiting.
    dropped.reset();
    EXPECT_TRUE(droppedWatch.expired()) << "the client does not keep its delegates alive";
    EXPECT_TRUE(kept->events.empty());

    RunLoop::main().drain();
    client.control().loginFromOtherDevice();
    RunLoop::main().drain();
    EXPECT_EQ(kept->events, (std::vector<std::string>{"appKey", "disconnected", "otherDevice"}));
    EXPECT_TRUE(removed->events.empty());
    EXPECT_FALSE(client.isLoggedIn());
}

TEST_F(ChatClientTest, UnreadCountsAreKeptPerUserAcrossRestarts)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // A conversation belongs to a user, so without a login the call returns false and stores
    // nothing.
    EXPECT_FALSE(client.control().addConversation("coach", ChatType::Chat, 1)) << "no one is logged in";
    ASSERT_FALSE(login("1001"));
    auto delegate = std::make_shared<RecordingDelegate>();
    client.addDelegate(delegate);

    ASSERT_TRUE(client.control().addConversation("coach", ChatType::Chat, 2));
    ASSERT_TRUE(client.control().addConversation("group-7", ChatType::GroupChat, 3));
    ASSERT_TRUE(client.control().addConversation("quiet", ChatType::Chat, 0));
    EXPECT_TRUE(delegate->events.empty());
    RunLoop::main().drain();
    // Each addition announces the list and the unread count, even the quiet one that adds 0. The
    // list size is the one at that moment: 1, then 2, then 3.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"conversations 1", "unread", "conversations 2", "unread",
                                                          "conversations 3", "unread"}));
    EXPECT_EQ(unreadSum(), 5);

    delegate->events.clear();
    ChatMessage message;
    message.from = "coach";
    message.bodies = {platform::ChatMessageBody::textBody("明天上课")};
    // The message counts as unread, so coach goes from 2 to 3 and the sum from 5 to 6. The list
    // keeps its size, so no list event comes.
    ASSERT_TRUE(client.control().receiveMessage(message));
    RunLoop::main().drain();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"message coach 明天上课", "unread"}));
    // Marked read and dated far back: it must neither raise the sum of 6 nor take the place of the
    // newer message as the latest.
    ChatMessage alreadyRead;
    alreadyRead.from = "coach";
    alreadyRead.isRead = true;
    alreadyRead.timestamp = 1;
    ASSERT_TRUE(client.control().receiveMessage(alreadyRead));
    EXPECT_EQ(unreadSum(), 6);
    const auto conversations = client.conversations();
    ASSERT_EQ(conversations.size(), 3u);
    EXPECT_EQ(conversations[0]->chatter(), "coach");
    EXPECT_EQ(conversations[0]->unreadMessagesCount(), 3);
    ASSERT_TRUE(conversations[0]->latestMessage());
    EXPECT_EQ(conversations[0]->latestMessage()->firstBody()->text, "明天上课");
    EXPECT_EQ(conversations[1]->conversationType(), ChatType::GroupChat);

    restart();
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    EXPECT_TRUE(client.conversations().empty()) << "logged out";
    // A second user on the same store starts at 0, so the counts are kept by user and not for the
    // device.
    ASSERT_FALSE(login("2002"));
    EXPECT_EQ(unreadSum(), 0) << "another user's conversations";
    client.asyncLogoffWithUnbindDeviceToken(true, nullptr);
    RunLoop::main().drain();
    ASSERT_FALSE(login("1001"));
    // Coach 3, group 3 and quiet 0 are back, which shows that neither the restart nor the other
    // user's login touched them.
    EXPECT_EQ(unreadSum(), 6);
}

TEST_F(ChatClientTest, LogoffEndsTheSessionAndUnbindsThePushToken)
{
    auto& application = platform::Application::shared();
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // The token arrives before anyone is logged in. It is kept, and the next login binds it to the
    // user.
    client.applicationDidRegisterForRemoteNotificationsWithDeviceToken(application, "token-bytes");
    EXPECT_FALSE(client.control().isDeviceTokenBound()) << "no user yet";
    ASSERT_FALSE(login("1001"));
    EXPECT_TRUE(client.control().isDeviceTokenBound());

    // Starts as an error, so an empty result later proves that the callback ran and reported
    // success.
    std::optional<ChatError> result = ChatError{-1, "unanswered"};
    client.asyncLogoffWithUnbindDeviceToken(true, [&](const Json&, const std::optional<ChatError>& e) { result = e; });
    EXPECT_TRUE(client.isLoggedIn()) << "the logoff finishes on the main loop";
    RunLoop::main().drain();
    EXPECT_FALSE(result);
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_FALSE(client.control().isDeviceTokenBound());

    // Nobody is logged in any more, so this one answers with an error. The request is still
    // recorded, with its own unbind value of false.
    client.asyncLogoffWithUnbindDeviceToken(false, [&](const Json&, const std::optional<ChatError>& e) { result = e; });
    RunLoop::main().drain();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->code, ChatError::NotLoggedIn);
    EXPECT_EQ(client.control().logoffs(), (std::vector<bool>{true, false}));
}

TEST_F(ChatClientTest, ApplicationEventsAndLaunchOptionsAreRecorded)
{
    auto& application = platform::Application::shared();
    const Json options{{"UIApplicationLaunchOptionsRemoteNotificationKey", {{"aps", {{"badge", 1}}}}}};
    client.applicationDidFinishLaunchingWithOptions(application, options);
    client.applicationDidEnterBackground(application);
    client.applicationWillEnterForeground(application);
    client.applicationWillTerminate(application);
    // The nested options come back whole, and the four events are listed in the order they were
    // called.
    EXPECT_EQ(client.control().launchOptions(), options);
    EXPECT_EQ(client.control().applicationEvents(),
              (std::vector<std::string>{"applicationDidFinishLaunchingWithOptions", "applicationDidEnterBackground",
                                        "applicationWillEnterForeground", "applicationWillTerminate"}));
}

// A store cut short (the disk filled, the machine lost power): it cannot be read, so it is set
// aside for someone to examine, and the new one keeps chat from this start on: the user logs in
// again, and from the next start chat logs in by itself and finds what it kept.
TEST_F(ChatClientTest, ACutShortStoreIsSetAsideAndChatWorksOnTheNextStart)
{
    ASSERT_TRUE(restartWithRememberedUser("1001"));
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    RunLoop::main().drain();
    ASSERT_TRUE(client.isLoggedIn());
    // Gives the store plenty of content, so that cutting the file in half loses real data.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(client.control().addConversation("coach-" + std::to_string(i), ChatType::Chat, 3));
    // The client is reset before its file is read and cut, so it is not working on the store while
    // the test changes it.
    restart();
    const auto whole = FileManager::readFile(storePath());
    ASSERT_TRUE(whole);
    const std::string cut = whole->substr(0, whole->size() / 2);
    ASSERT_TRUE(FileManager::writeFile(storePath(), cut));

    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    RunLoop::main().drain();
    EXPECT_FALSE(client.isLoggedIn()) << "who to log in again was in the damaged store";
    const auto asides = setAsideCopiesOf(storePath());
    ASSERT_EQ(asides.size(), 1u);
    // The copy must hold exactly the bytes that were found, since it is kept for examination and
    // not for repair.
    EXPECT_EQ(FileManager::readFile(asides[0]), cut);
    EXPECT_TRUE(platform::Log::capturedContains("set aside as"));

    ASSERT_FALSE(login("1001"));
    // The flag was lost with the old store, so it has to be turned on again before a restart can
    // log in by itself.
    client.setIsAutoLoginEnabled(true);
    ASSERT_TRUE(client.control().addConversation("coach", ChatType::Chat, 2));
    restart();
    auto delegate = std::make_shared<RecordingDelegate>();
    client.addDelegate(delegate);
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    RunLoop::main().drain();
    EXPECT_TRUE(client.isLoggedIn()) << "chat logs in by itself again";
    EXPECT_EQ(unreadSum(), 2) << "and finds what it kept";
    // Still the one copy from before: a second one would mean that this start had found its store
    // unreadable too.
    EXPECT_EQ(setAsideCopiesOf(storePath()).size(), 1u) << "the new store is sound";
}

// The app's end closes the store: nothing is left for the next start to recover, and what was
// kept is all there.
TEST_F(ChatClientTest, TheEndOfTheAppClosesTheStoreWithWhatItKept)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_FALSE(login("1001"));
    ASSERT_TRUE(client.control().addConversation("coach", ChatType::Chat, 2));
    // SQLite keeps recent changes in a file ending in -wal while the database is open, so its
    // presence shows that the store is in use.
    ASSERT_TRUE(FileManager::fileExists(storePath() + "-wal")) << "an open store writes ahead";

    client.control().endOfProcess();
    // SQLite folds the log into the database and deletes both companion files when the last
    // connection closes properly. If either is left, the store was not closed.
    EXPECT_FALSE(FileManager::fileExists(storePath() + "-wal"));
    EXPECT_FALSE(FileManager::fileExists(storePath() + "-shm"));

    restart();
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_FALSE(login("1001"));
    EXPECT_EQ(unreadSum(), 2);
}

TEST_F(ChatClientTest, AResetDropsAnswersStillOnTheirWay)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    bool answered = false;
    client.asyncLoginWithUsernamePassword("1001", "pw", [&](const Json&, const std::optional<ChatError>&) { answered = true; });
    // Only the client is reset here; the loop keeps its queued work. It is therefore the client
    // that has to hold back the old answer when the loop runs.
    client.resetForTesting();
    RunLoop::main().drain();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(client.isLoggedIn());
}

} // namespace

TEST_F(ChatClientTest, LoadingLocalDataAnnouncesTheLoggedInUsersConversations)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    auto delegate = std::make_shared<RecordingDelegate>();
    client.addDelegate(delegate);
    client.importDataToNewDatabase();
    client.loadDataFromDatabase();
    RunLoop::main().drain();
    // Without a user both calls pass quietly: nothing is recorded and no list is announced.
    EXPECT_TRUE(client.control().databaseLoads().empty()) << "no one is logged in";
    EXPECT_TRUE(delegate->events.empty());

    ASSERT_FALSE(login("1001"));
    ASSERT_TRUE(client.control().addConversation("coach", ChatType::Chat, 2));
    // Delivers what the new conversation announced and clears it, so the events checked below come
    // from loading alone.
    RunLoop::main().drain();
    delegate->events.clear();
    client.importDataToNewDatabase();
    client.loadDataFromDatabase();
    EXPECT_TRUE(delegate->events.empty()) << "the list comes on the main loop";
    RunLoop::main().drain();
    EXPECT_EQ(client.control().databaseLoads(), (std::vector<std::string>{"import 1001", "load 1001"}));
    // The import and the load together bring one announcement, not one for each call.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"conversations 1"}));
}

TEST_F(ChatClientTest, GroupFetchAnswersWithTheLoggedInUsersGroups)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // User 1001 is in g-7 as owner and in g-9 as a member; 2002 is in g-7 and g-3. The shared
    // group and the two separate ones show that membership decides, not ownership.
    ChatGroup seven = ChatGroup::groupWithId("g-7");
    seven.owner = "1001";
    seven.occupants = {"1001", "2002"};
    seven.maxUsersCount = 200;
    ChatGroup nine = ChatGroup::groupWithId("g-9");
    nine.owner = "3003";
    nine.occupants = {"3003", "1001"};
    nine.maxUsersCount = 200;
    ChatGroup three = ChatGroup::groupWithId("g-3");
    three.owner = "2002";
    three.occupants = {"2002"};
    three.maxUsersCount = 200;
    for (const auto& group : {seven, nine, three})
        client.control().addGroup(group);
    auto delegate = std::make_shared<RecordingDelegate>();
    client.addDelegate(delegate);

    struct Answer {
        bool answered = false;
        std::vector<std::string> groups;
        std::optional<int> code;
    };
    auto fetch = [&] {
        // The callback fills this local by reference, so the loop has to run until the answer is
        // there before the lambda returns it.
        Answer answer;
        client.asyncFetchMyGroupList([&](const std::vector<ChatGroup>& groups, const std::optional<ChatError>& error) {
            answer.answered = true;
            for (const auto& group : groups)
                answer.groups.push_back(group.groupId);
            answer.code = error ? std::optional<int>(error->code) : std::nullopt;
        });
        EXPECT_FALSE(answer.answered) << "the list comes on the main loop";
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return answer.answered; }));
        // Delivers what may follow the answer, above all the delegate's group event, so a caller
        // can check the events right away.
        RunLoop::main().drain();
        return answer;
    };

    Answer loggedOut = fetch();
    EXPECT_TRUE(loggedOut.groups.empty());
    // Being logged out is reported as an error with an empty list, so it can be told from a user
    // who has no groups.
    EXPECT_EQ(loggedOut.code, ChatError::NotLoggedIn);

    ASSERT_FALSE(login("1001"));
    // Drops the events of the login, leaving the fetch's own "groups 2".
    delegate->events.clear();
    Answer first = fetch();
    EXPECT_EQ(first.groups, (std::vector<std::string>{"g-7", "g-9"}));
    EXPECT_FALSE(first.code);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"groups 2"}));
    // The fetched groups stay available from the client without another request, with their
    // occupants in the order given.
    ASSERT_EQ(client.groupList().size(), 2u);
    EXPECT_EQ(client.groupList()[1].occupants, (std::vector<std::string>{"3003", "1001"}));

    client.asyncLogoffWithUnbindDeviceToken(true, nullptr);
    RunLoop::main().drain();
    ASSERT_FALSE(login("2002"));
    // The first user's g-9 must be gone, so the fetch replaces the former list and does not add to
    // it.
    EXPECT_EQ(fetch().groups, (std::vector<std::string>{"g-7", "g-3"})) << "the second user sees only their own groups";
}

// A refused send is told twice: the message failed, and the service's report names it.
TEST_F(ChatClientTest, ARefusedSendIsReportedWithItsIdChatterAndCode)
{
    class SendListener : public ChatManagerDelegate {
    public:
        void didSendMessage(const platform::ChatMessagePtr& message, const std::optional<ChatError>& error) override
        {
            events.push_back("sent " + message->messageId + (error ? " " + std::to_string(error->code) : " ok"));
        }
        void didFailSendingMessage(const std::string& id, const std::string& chatter, const ChatError& error) override
        {
            events.push_back("failed " + id + " " + chatter + " " + std::to_string(error.code));
        }
        std::vector<std::string> events;
    };
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_FALSE(login("alice"));
    auto listener = std::make_shared<SendListener>();
    client.addDelegate(listener);
    // The returned message already has its id, which is how the test can name it in the expected
    // events.
    auto refused = client.asyncSendMessage(ChatMessage::create("bob", {platform::ChatMessageBody::textBody("x")}));
    // Queued after the send and still in time, because the outcome is picked when the loop handles
    // the message and not inside the call.
    client.control().failNextSend(1014, "forbidden words");
    RunLoop::main().drain();
    // The one queued failure has been used up, so this message goes through and brings a single
    // event.
    auto taken = client.asyncSendMessage(ChatMessage::create("bob", {platform::ChatMessageBody::textBody("y")}));
    RunLoop::main().drain();
    EXPECT_EQ(listener->events, (std::vector<std::string>{"sent " + refused->messageId + " 1014", "failed " + refused->messageId + " bob 1014",
                                                          "sent " + taken->messageId + " ok"}));
}

// As the app runs outside tests, the client keeps no record of what it was asked, the chat
// password least of all; under a test each record keeps only the latest entries.
TEST_F(ChatClientTest, NoPasswordIsKeptAndTheTestRecordsAreBounded)
{
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    // Turned off before the login, so neither the names and passwords nor the application events
    // below leave an entry.
    client.control().recordNothing();
    ASSERT_FALSE(login("1001", "the-chat-password"));
    client.applicationDidBecomeActive(platform::Application::shared());
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(client.control().loginPasswords(), std::vector<std::string>{});
    EXPECT_EQ(client.control().loginUsernames(), std::vector<std::string>{});
    EXPECT_EQ(client.control().applicationEvents(), std::vector<std::string>{});

    // The reset also turns recording back on, which the second half of the test relies on.
    client.resetForTesting();
    client.registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    std::vector<std::string> users;
    // Ten logins more than a record holds. The entries numbered 0 to 9 are pushed out, so the
    // oldest one left is pw10.
    for (size_t i = 0; i < ChatClient::kTestRecordsKept + 10; ++i) {
        users.push_back("user" + std::to_string(i));
        ASSERT_FALSE(login(users.back(), "pw" + std::to_string(i)));
    }
    // The tail of the names used, as long as the limit: the record must match it in content, order
    // and length.
    const std::vector<std::string> latest(users.end() - ChatClient::kTestRecordsKept, users.end());
    EXPECT_EQ(client.control().loginUsernames(), latest);
    EXPECT_EQ(client.control().loginPasswords().front(), "pw10") << "the oldest went";
}
