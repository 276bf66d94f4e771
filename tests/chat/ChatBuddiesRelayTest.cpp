/*
 * Runs the chat client against the relay and checks friend requests, the blocked list and group
 * answers from both ends. The app's side is the logged-in client, 10001, whose events a listener
 * turns into lines of text. The other side is a peer, the coach 10002 or the venue 10003, which
 * posts to the relay with its login token and polls its own queue. Events reach the client some
 * time after the post that caused them, so the tests wait for a line or a message before they
 * check what followed from it.
 */
#include "tests/chat/ChatRelayFixture.h"

#include "platform/foundation/Log.h"
#include "platform/services/ChatMessage.h"

#include <algorithm>

using platform::ChatBuddy;
using platform::ChatError;
using platform::Json;

namespace {

// Hears the client's buddy, blocked-list and group events, one line each.
class RelationsListener : public platform::ChatManagerDelegate {
public:
    void didReceiveBuddyRequest(const std::string& username, const std::string& message) override
    {
        heard.push_back("request " + username + " " + message);
    }
    void didAcceptedByBuddy(const std::string& username) override { heard.push_back("accepted " + username); }
    void didRejectedByBuddy(const std::string& username) override { heard.push_back("rejected " + username); }
    void didRemovedByBuddy(const std::string& username) override { heard.push_back("removed " + username); }
    void didUpdateBlockedList(const std::vector<std::string>& blocked) override
    {
        // Only the count goes into the line; the tests compare the names themselves through
        // blockedList().
        heard.push_back("blocked " + std::to_string(blocked.size()));
    }
    void didReceiveAcceptApplyToJoinGroup(const std::string& groupId, const std::string& name) override
    {
        heard.push_back("joined " + groupId + " " + name);
    }
    void didReceiveGroupRejectFrom(const std::string& groupId, const std::string& invitee, const std::string& reason) override
    {
        heard.push_back("refused " + groupId + " " + invitee + " " + reason);
    }
    // The whole line has to match, so a test spells out the ids and the text exactly as the
    // callbacks join them.
    bool heardLine(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }

    std::vector<std::string> heard;
};

class ChatBuddiesRelayTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        // Added before any test logs in, so events that come with the login are heard too.
        client().addDelegate(relations_);
    }
    // The person's client, logged in, holding the lists the relay gave it.
    void logInPerson()
    {
        ASSERT_TRUE(clientLogin(person()));
        // The lists come in after the login itself has succeeded. Without this wait a test could
        // compare against a buddy list that is still empty.
        ASSERT_TRUE(runUntil([&] { return !client().buddyList().empty(); }));
    }
    // The entries of the kind the peer's queue holds now.
    std::vector<Json> peerEntries(const std::string& token, const std::string& kind)
    {
        // Polls once and does not wait, so it suits entries that the relay has queued by the time
        // the client's call returns. Entries of other kinds are left out of the result.
        std::vector<Json> found;
        const Json polled = peerPoll(token);
    for (const auto& entry : platform::valueForKey(polled, "entries")) {
            if (platform::stringValue(platform::valueForKey(entry, "kind")) == kind)
                found.push_back(entry);
        }
        return found;
    }

    std::shared_ptr<RelationsListener> relations_ = std::make_shared<RelationsListener>();
};

} // namespace

TEST_F(ChatBuddiesRelayTest, TheSampleBuddiesAndBlockedListAreHeldAfterTheLogin)
{
    logInPerson();
    // The last field of a buddy tells whether a request still waits for its answer. 10004 is in
    // both lists: blocking someone does not end the friendship.
    EXPECT_EQ(client().buddyList(), (std::vector<ChatBuddy>{{"10002", ChatBuddy::Both, false}, {"10004", ChatBuddy::Both, false}}));
    EXPECT_EQ(client().blockedList(), (std::vector<std::string>{"10004"}));
    std::optional<ChatError> error;
    // The list held since the login and the one fetched now must agree. The error comes back
    // through the pointer, and an empty one means the fetch succeeded.
    EXPECT_EQ(client().fetchBlockedList(&error), (std::vector<std::string>{"10004"}));
    EXPECT_FALSE(error);
}

// Follows one request all the way round: the client asks, the venue finds it in its queue and
// accepts, and the client hears the answer. In between, the buddy is already listed but marked as
// waiting.
TEST_F(ChatBuddiesRelayTest, AFriendRequestWaitsForTheAnswerThatReachesTheSender)
{
    logInPerson();
    const std::string venue = peerLogin(this->venue());
    server().server().setPrintLog(true);
    // Printing and capturing both have to be on before the request goes out, or its log line would
    // be missed.
    platform::Log::startCapture();
    // The buddy calls return an optional error, so false here means the relay took the request.
    EXPECT_FALSE(client().addBuddy("10003", "10001：你好"));
    std::string printed;
    for (const auto& line : platform::Log::captured())
        printed += line + "\n";
    // The search is for the text as typed, so a log that escaped the Chinese characters would
    // fail.
    EXPECT_NE(printed.find("10001：你好"), std::string::npos) << "the server's log shows the request\n" << printed;
    EXPECT_EQ(client().buddyList().back(), (ChatBuddy{"10003", ChatBuddy::None, true})) << "asked, waiting";

    const auto requests = peerEntries(venue, "buddy");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(platform::stringValue(requests[0]["event"]), "request");
    EXPECT_EQ(platform::stringValue(requests[0]["from"]), "10001");
    EXPECT_EQ(platform::stringValue(requests[0]["message"]), "10001：你好");

    // The venue answers by naming who asked; its token tells the relay who is answering.
    const Json accepted = post("/chat/buddy/accept", {{"token", venue}, {"username", "10001"}});
    EXPECT_EQ(platform::intValue(accepted["code"]), 0);
    ASSERT_TRUE(runUntil([&] { return relations_->heardLine("accepted 10003"); }));
    // Read straight after the event with no further wait, so a client that told its listeners
    // first and changed the list later would fail.
    EXPECT_EQ(client().buddyList().back(), (ChatBuddy{"10003", ChatBuddy::Both, false})) << "the list changed before the event";
}

// Here the peers ask and the app answers. The venue is rejected first and accepted on its second
// request, which also shows that a rejection does not bar asking again.
TEST_F(ChatBuddiesRelayTest, RequestsAnsweredByTheAppReachTheRequester)
{
    logInPerson();
    const std::string coach = peerLogin(this->coach());
    const std::string venue = peerLogin(this->venue());
    // The venue asks; the app rejects. The coach, a buddy already, is removed.
    ASSERT_EQ(platform::intValue(post("/chat/buddy/request", {{"token", venue}, {"username", "10001"}, {"message", "加个好友"}})["code"]), 0);
    // Waits until the request has reached the app, so that the rejection answers something the
    // client has really heard of.
    ASSERT_TRUE(runUntil([&] { return relations_->heardLine("request 10003 加个好友"); }));
    EXPECT_FALSE(client().rejectBuddyRequest("10003", ""));
    auto rejected = peerEntries(venue, "buddy");
    ASSERT_EQ(rejected.size(), 1u);
    EXPECT_EQ(platform::stringValue(rejected[0]["event"]), "rejected");

    EXPECT_FALSE(client().removeBuddy("10002", true));
    // Only 10004 is left: the coach was removed, and the rejected venue never became an entry.
    EXPECT_EQ(client().buddyList(), (std::vector<ChatBuddy>{{"10004", ChatBuddy::Both, false}}));
    auto removed = peerEntries(coach, "buddy");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(platform::stringValue(removed[0]["event"]), "removed");
    EXPECT_TRUE(platform::valueForKey(removed[0], "buddies").empty()) << "the coach's own list, now empty";

    // A second request from the venue is accepted this time.
    post("/chat/buddy/request", {{"token", venue}, {"username", "10001"}, {"message", "再加一次"}});
    ASSERT_TRUE(runUntil([&] { return relations_->heardLine("request 10003 再加一次"); }));
    EXPECT_FALSE(client().acceptBuddyRequest("10003"));
    EXPECT_EQ(client().buddyList().back(), (ChatBuddy{"10003", ChatBuddy::Both, false}));
}

// Each row makes one call that cannot succeed and names the code it must fail with. BadRequest
// stands for names that could never be asked: unknown, malformed or one's own.
// AuthenticationFailure stands for calls that do not fit how the two users stand now, such as
// answering a request nobody made.
TEST_F(ChatBuddiesRelayTest, RefusedBuddyCallsFailWithTheRelaysError)
{
    logInPerson();
    const struct {
        const char* what;
        std::function<std::optional<ChatError>()> call;
        int code;
    } cases[] = {
        {"a request to nobody", [&] { return client().addBuddy("99999", "hi"); }, ChatError::BadRequest},
        {"a request to a name with signs", [&] { return client().addBuddy("a&b c", "hi"); }, ChatError::BadRequest},
        {"a request to oneself", [&] { return client().addBuddy("10001", "hi"); }, ChatError::BadRequest},
        {"a request to a buddy", [&] { return client().addBuddy("10002", "hi"); }, ChatError::AuthenticationFailure},
        {"accepting what nobody asked", [&] { return client().acceptBuddyRequest("10003"); }, ChatError::AuthenticationFailure},
        {"rejecting what nobody asked", [&] { return client().rejectBuddyRequest("10003", ""); }, ChatError::AuthenticationFailure},
        {"removing a stranger", [&] { return client().removeBuddy("10003", true); }, ChatError::AuthenticationFailure},
        {"unblocking who is not blocked", [&] { return client().unblockBuddy("10002"); }, ChatError::AuthenticationFailure},
    };
    // Compared again after each call, so a refused request may not leave a waiting entry behind,
    // nor a refused removal take one away.
    const auto buddies = client().buddyList();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = c.call();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, c.code);
        EXPECT_EQ(client().buddyList(), buddies);
    }

    bool done = false;
    client().asyncLogoffWithUnbindDeviceToken(false, [&](const Json&, const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The same request would be a fair one while logged in, so the code can only come from the
    // missing login.
    const auto error = client().addBuddy("10003", "hi");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, ChatError::NotLoggedIn);
}

TEST_F(ChatBuddiesRelayTest, ABlockedUsersMessagesAreNotDelivered)
{
    logInPerson();
    const std::string coach = peerLogin(this->coach());
    // The outer optional says whether the callback has run, the inner one whether it brought an
    // error. A single optional could not tell success from no answer yet.
    std::optional<std::optional<ChatError>> blocked;
    client().asyncBlockBuddy("10002", 0, [&](const std::optional<ChatError>& error) { blocked = error; });
    ASSERT_TRUE(runUntil([&] { return blocked.has_value(); }));
    EXPECT_FALSE(*blocked);
    // The newly blocked name goes to the end, after the one from the sample data.
    EXPECT_EQ(client().blockedList(), (std::vector<std::string>{"10004", "10002"}));

    EXPECT_EQ(platform::intValue(peerSend(coach, textMessage("m-blocked", "10001", "看不到"))["code"]), 0) << "the sender is not told";
    EXPECT_FALSE(client().unblockBuddy("10002"));
    EXPECT_EQ(client().blockedList(), (std::vector<std::string>{"10004"}));
    peerSend(coach, textMessage("m-after", "10001", "看得到"));
    ASSERT_TRUE(runUntil([&] { return !listener_->arrived().empty(); }));
    // The second message serves as the marker. It was sent after the blocked one, so once it is
    // here, a count of one shows that the first was dropped and that unblocking did not deliver it
    // late.
    ASSERT_EQ(listener_->arrived().size(), 1u);
    EXPECT_EQ(listener_->arrived()[0]->messageId, "m-after");
}

// The client plays the group's owner and the invited user, and the coach's queue shows what came
// of it. Afterwards the roles are swapped.
TEST_F(ChatBuddiesRelayTest, GroupAnswersReachTheApplicantAndTheInviter)
{
    logInPerson();
    const std::string coach = peerLogin(this->coach());
    EXPECT_FALSE(client().acceptApplyJoinGroup("g7", "咏春群", "10002"));
    client().rejectInvitationForGroup("g2", "10002", "");
    client().rejectApplyJoinGroup("g3", "太极群", "10002", "");
    // The two refusals give no result to check, so the coach's queue is the proof that they went
    // out. It keeps the order of the calls, which is why the entries are read by index.
    const auto entries = peerEntries(coach, "group");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(platform::stringValue(entries[0]["event"]), "joinAccepted");
    EXPECT_EQ(platform::stringValue(entries[0]["groupName"]), "咏春群");
    EXPECT_EQ(platform::stringValue(entries[1]["event"]), "invitationRefused");
    EXPECT_EQ(platform::stringValue(entries[1]["from"]), "10001");
    EXPECT_EQ(platform::stringValue(entries[2]["event"]), "joinRefused");

    const auto unknown = client().acceptApplyJoinGroup("g7", "咏春群", "99999");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->code, ChatError::BadRequest);

    // The app's side hears the coach's answers.
    post("/chat/group/accept", {{"token", coach}, {"groupId", "g9"}, {"subject", "散打群"}, {"applicant", "10001"}});
    post("/chat/group/rejectInvitation", {{"token", coach}, {"groupId", "g8"}, {"inviter", "10001"}, {"reason", "忙"}});
    // Waits for the later of the two posts only; the earlier one must have been heard by then, so
    // it is checked without a wait.
    ASSERT_TRUE(runUntil([&] { return relations_->heardLine("refused g8 10002 忙"); }));
    EXPECT_TRUE(relations_->heardLine("joined g9 散打群"));
}
