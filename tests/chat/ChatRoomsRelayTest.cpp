/*
 * Drives the chat client against the test relay through its public group and chat room calls, and
 * checks both the answers and the events that follow. Asynchronous calls store their callback's
 * arguments in a local optional or flag and run the loop until it is set, so the tests read from
 * top to bottom. The client plays one person. A second one is played by a token from peerLogin,
 * whose events are fetched by polling. Events meant for the client itself land as text lines in
 * the listener that SetUp registers.
 */
#include "tests/chat/ChatRelayFixture.h"

#include "tools/sampleserver/SampleChatRooms.h"

#include <algorithm>
#include <thread>

using platform::ChatChatroom;
using platform::ChatError;
using platform::ChatGroup;
using platform::Json;

namespace {

// Hears the client's public group and chat room events, one line each.
class RoomsListener : public platform::ChatManagerDelegate {
public:
    void didReceiveApplyToJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& applicant,
                                          const std::string& message) override
    {
        heard.push_back("apply " + groupId + " " + groupName + " " + applicant + " " + message);
    }
    void chatroomOccupantDidJoin(const ChatChatroom& chatroom, const std::string& username) override
    {
        heard.push_back("came " + chatroom.chatroomId + " " + username);
    }
    void chatroomOccupantDidLeave(const ChatChatroom& chatroom, const std::string& username) override
    {
        heard.push_back("went " + chatroom.chatroomId + " " + username);
    }
    void beingRemovedFromChatroom(const ChatChatroom& chatroom, int reason) override
    {
        // The reason is written as its number, so a removal from cr2 with reason 2 becomes
        // "removed cr2 2".
        heard.push_back("removed " + chatroom.chatroomId + " " + std::to_string(reason));
    }
    // Compares whole lines, so a test must spell out each field. It tells neither the order of the
    // events nor how often one came.
    bool heardLine(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }

    std::vector<std::string> heard;
};

class ChatRoomsRelayTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        // The delegate is added before a test logs in, so what arrives from the login onward is
        // heard.
        ChatRelayTest::SetUp();
        client().addDelegate(rooms_);
    }

    struct Page {
        std::vector<ChatGroup> groups;
        std::string cursor;
        std::optional<ChatError> error;
    };
    // Fetches one page of at most 50 groups and waits for it. If no answer comes, the check in
    // here fails and the caller gets an empty Page with no error, so callers still have to check
    // what they received.
    Page publicPage(const std::string& cursor)
    {
        std::optional<Page> page;
        client().asyncFetchPublicGroupsFromServerWithCursorPageSize(
            cursor, 50, [&](const std::vector<ChatGroup>& groups, const std::string& next, const std::optional<ChatError>& error) {
                page = Page{groups, next, error};
            });
        EXPECT_TRUE(runUntil([&] { return page.has_value(); }));
        return page.value_or(Page{});
    }
    struct GroupAnswer {
        std::optional<ChatGroup> group;
        std::optional<ChatError> error;
    };
    // Lets the search, join and apply calls share one wait. The caller passes a function that
    // receives the completion handler and starts the request with it.
    template <class Call>
    GroupAnswer groupCall(Call call)
    {
        std::optional<GroupAnswer> answer;
        call([&](const std::optional<ChatGroup>& group, const std::optional<ChatError>& error) { answer = GroupAnswer{group, error}; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(GroupAnswer{});
    }
    // The room is not optional here, because a refused join can still name the room, as the second
    // join of cr1 does.
    struct RoomAnswer {
        ChatChatroom chatroom;
        std::optional<ChatError> error;
    };
    RoomAnswer join(const std::string& id)
    {
        std::optional<RoomAnswer> answer;
        client().asyncJoinChatroom(id, [&](const ChatChatroom& chatroom, const std::optional<ChatError>& error) {
            answer = RoomAnswer{chatroom, error};
        });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(RoomAnswer{});
    }
    // Polls once and keeps the entries with this event name, in the order of the answer. It does
    // not wait, so the event must have reached the relay before the call.
    std::vector<Json> peerEntries(const std::string& token, const std::string& event)
    {
        std::vector<Json> found;
        const Json polled = peerPoll(token);
        for (const auto& entry : platform::valueForKey(polled, "entries")) {
            if (platform::stringValue(platform::valueForKey(entry, "event")) == event)
                found.push_back(entry);
        }
        return found;
    }

    std::shared_ptr<RoomsListener> rooms_ = std::make_shared<RoomsListener>();
};

TEST_F(ChatRoomsRelayTest, PublicGroupsComeFiftyAPageAndTheLastPageHasNoCursor)
{
    ASSERT_TRUE(clientLogin(person()));
    const Page first = publicPage("");
    ASSERT_FALSE(first.error);
    // The relay holds 60 groups, so the first page brings pg01 to pg50 and the second the
    // remaining ten, pg51 to pg60.
    ASSERT_EQ(first.groups.size(), 50u);
    EXPECT_EQ(first.groups.front().groupId, "pg01");
    EXPECT_EQ(first.groups.front().groupSubject, "咏春交流群");
    EXPECT_TRUE(first.groups.front().isPublic);
    EXPECT_FALSE(first.cursor.empty());
    const Page last = publicPage(first.cursor);
    ASSERT_EQ(last.groups.size(), 10u);
    EXPECT_EQ(last.groups.front().groupId, "pg51");
    EXPECT_EQ(last.groups.back().groupId, "pg60");
    // An empty cursor both asks for the first page and marks the last one. A loop over the pages
    // has to stop on it after a fetch, or it would start again at pg01.
    EXPECT_TRUE(last.cursor.empty());
    const auto styleThree = std::count_if(first.groups.begin(), first.groups.end(), [](const ChatGroup& group) { return group.groupStyle == 3; });
    EXPECT_GT(styleThree, 0);
}

TEST_F(ChatRoomsRelayTest, PublicGroupsNeedASession)
{
    const Page page = publicPage("");
    ASSERT_TRUE(page.error);
    EXPECT_EQ(page.error->code, ChatError::NotLoggedIn);
    EXPECT_TRUE(page.groups.empty());
}

TEST_F(ChatRoomsRelayTest, LookupFindsOnlyTheExactIdAndTakesIdsAsData)
{
    ASSERT_TRUE(clientLogin(person()));
    struct Case {
        std::string id;
        // One hit and four near misses: another case, a mere prefix, a quoted condition that would
        // match every row if it were pasted into a query, and no id at all.
        bool found;
    } cases[] = {{"pg07", true}, {"PG07", false}, {"pg0", false}, {"pg07' OR '1'='1", false}, {"", false}};
    for (const auto& test : cases) {
        const auto answer = groupCall([&](auto done) { client().asyncSearchPublicGroupWithGroupId(test.id, done); });
        // Finding nothing is no error: the callback then gets neither a group nor an error.
        EXPECT_FALSE(answer.error) << test.id;
        EXPECT_EQ(answer.group.has_value(), test.found) << test.id;
        if (answer.group)
            EXPECT_EQ(answer.group->groupId, test.id);
    }
}

TEST_F(ChatRoomsRelayTest, JoiningTakesOnlyOpenGroupsAndTheUserHoldsThemAfter)
{
    ASSERT_TRUE(clientLogin(person()));
    // pg01 needs the owner's approval, so joining it directly is refused with a text and without a
    // group.
    const auto refused = groupCall([&](auto done) { client().asyncJoinPublicGroup("pg01", done); });
    ASSERT_TRUE(refused.error);
    EXPECT_FALSE(refused.error->description.empty());
    EXPECT_FALSE(refused.group);

    const auto joined = groupCall([&](auto done) { client().asyncJoinPublicGroup("pg03", done); });
    ASSERT_FALSE(joined.error);
    ASSERT_TRUE(joined.group);
    EXPECT_EQ(joined.group->groupStyle, 3);
    EXPECT_EQ(joined.group->occupantsCount, 2);
    // The client's own list is read without another fetch, so the join itself must have put pg03
    // there, and the refusal must have kept pg01 out.
    const auto held = client().groupList();
    EXPECT_TRUE(std::any_of(held.begin(), held.end(), [](const ChatGroup& group) { return group.groupId == "pg03" && group.isPublic; }));
    EXPECT_TRUE(std::none_of(held.begin(), held.end(), [](const ChatGroup& group) { return group.groupId == "pg01"; }));
}

TEST_F(ChatRoomsRelayTest, AnApplicationReachesTheOwnerWithItsMessage)
{
    const auto owner = coach();
    const std::string ownerToken = peerLogin(owner);
    ASSERT_FALSE(ownerToken.empty());
    ASSERT_TRUE(clientLogin(person()));
    // pg01 is the coach's and needs approval; pg03 is open and takes no application.
    const auto sent = groupCall([&](auto done) { client().asyncApplyJoinPublicGroup("pg01", "咏春交流群", "想学咏春", done); });
    ASSERT_FALSE(sent.error);
    const auto refused = groupCall([&](auto done) { client().asyncApplyJoinPublicGroup("pg03", "八极交流群", "", done); });
    ASSERT_TRUE(refused.error);

    const auto applications = peerEntries(ownerToken, "apply");
    // Exactly one entry: an application to pg03 that was passed on to the same owner in spite of
    // the refusal would make it two.
    ASSERT_EQ(applications.size(), 1u);
    EXPECT_EQ(platform::stringValue(platform::valueForKey(applications[0], "groupId")), "pg01");
    EXPECT_EQ(platform::stringValue(platform::valueForKey(applications[0], "from")), "10001");
    EXPECT_EQ(platform::stringValue(platform::valueForKey(applications[0], "message")), "想学咏春");
}

TEST_F(ChatRoomsRelayTest, TheOwnersClientHearsAnApplication)
{
    const auto applicant = person();
    const std::string applicantToken = peerLogin(applicant);
    ASSERT_TRUE(clientLogin(coach()));
    // The roles are swapped here: the applicant posts straight to the relay with the peer token,
    // and the client under test is the owner who listens.
    post("/chat/publicGroup/apply", {{"token", applicantToken}, {"groupId", "pg01"}, {"groupName", "咏春交流群"}, {"message", "你好"}});
    EXPECT_TRUE(runUntil([&] { return rooms_->heardLine("apply pg01 咏春交流群 10001 你好"); }));
}

TEST_F(ChatRoomsRelayTest, ChatroomsComeInOnePageWithTheirOccupants)
{
    ASSERT_TRUE(clientLogin(person()));
    std::optional<std::vector<ChatChatroom>> rooms;
    // Starts with a text, so that finding it empty later shows that the callback wrote it.
    std::string cursor = "unset";
    client().asyncFetchChatroomsFromServerWithCursorPageSize("", -1, [&](const std::vector<ChatChatroom>& list, const std::string& next, const auto&) {
        rooms = list;
        cursor = next;
    });
    ASSERT_TRUE(runUntil([&] { return rooms.has_value(); }));
    ASSERT_EQ(rooms->size(), 2u);
    EXPECT_EQ((*rooms)[0].chatroomSubject, "武术大讲堂");
    EXPECT_EQ((*rooms)[1].occupantsCount, 5);
    EXPECT_TRUE(cursor.empty());

    std::optional<ChatError> error;
    // The fetch functions return their result directly and report failure through the pointer, so
    // no loop has to run for them.
    const auto info = client().fetchChatroomInfo("cr2", &error);
    ASSERT_TRUE(info);
    EXPECT_FALSE(error);
    EXPECT_EQ(info->maxOccupantsCount, 200);
    EXPECT_EQ(info->chatroomDescription, "咏春爱好者随便聊");
    std::string next = "unset";
    const auto occupants = client().fetchOccupantsOfChatroom("cr2", "", -1, &next, &error);
    // The five ids agree with the occupantsCount of 5 that the list gave for this room.
    EXPECT_EQ(occupants, (std::vector<std::string>{"10003", "10004", "10005", "10006", "10007"}));
    EXPECT_TRUE(next.empty());

    EXPECT_FALSE(client().fetchChatroomInfo("nope", &error));
    ASSERT_TRUE(error);
    EXPECT_TRUE(client().fetchOccupantsOfChatroom("nope", "", -1, nullptr, &error).empty());
    EXPECT_TRUE(error);
}

TEST_F(ChatRoomsRelayTest, ChatroomFetchesWorkOffTheMainThread)
{
    ASSERT_TRUE(clientLogin(person()));
    std::optional<ChatChatroom> info;
    std::vector<std::string> occupants;
    std::thread worker([&] {
        std::optional<ChatError> error;
        info = client().fetchChatroomInfo("cr1", &error);
        occupants = client().fetchOccupantsOfChatroom("cr1", "", -1, nullptr, &error);
    });
    // The main thread is blocked here and its loop stands still, so a fetch that needed it would
    // hang the test. After the join the results can be read without a lock.
    worker.join();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->chatroomSubject, "武术大讲堂");
    EXPECT_EQ(occupants, (std::vector<std::string>{"10002", "10003"}));
}

TEST_F(ChatRoomsRelayTest, JoiningTwiceAnswers1041AndTheOthersHearComingAndGoing)
{
    const std::string coachToken = peerLogin(coach());
    ASSERT_TRUE(clientLogin(person()));
    const auto first = join("cr1");
    EXPECT_FALSE(first.error);
    // cr1 starts with 10002 and 10003, so the person makes three, and leaving brings the count
    // back to two.
    EXPECT_EQ(first.chatroom.occupantsCount, 3);
    const auto second = join("cr1");
    ASSERT_TRUE(second.error);
    EXPECT_EQ(second.error->code, ChatError::ChatroomAlreadyJoined);
    EXPECT_EQ(second.chatroom.chatroomSubject, "武术大讲堂");

    // Starts filled, so the later check proves that the callback handed over an empty error.
    std::optional<ChatError> leaveError = ChatError{};
    bool left = false;
    client().asyncLeaveChatroom("cr1", [&](const ChatChatroom& chatroom, const std::optional<ChatError>& error) {
        left = true;
        leaveError = error;
        EXPECT_EQ(chatroom.occupantsCount, 2);
    });
    ASSERT_TRUE(runUntil([&] { return left; }));
    EXPECT_FALSE(leaveError);
    // One entry for two calls of join: the refused second one is not announced.
    EXPECT_EQ(peerEntries(coachToken, "occupantJoined").size(), 1u);
    // Once the user has left, joining works again, so the refusal depends on being in the room at
    // that moment.
    EXPECT_FALSE(join("cr1").error);
}

TEST_F(ChatRoomsRelayTest, TheClientHearsBeingPutOutOfARoom)
{
    ASSERT_TRUE(clientLogin(person()));
    ASSERT_FALSE(join("cr2").error);
    // The removal is made on the relay itself, with no call by the client. The last argument is
    // the reason that the listener's line must repeat.
    relay().rooms()->removeFromChatroom("cr2", "10001", 2);
    ASSERT_TRUE(runUntil([&] { return rooms_->heardLine("removed cr2 2"); }));
    std::optional<ChatError> error;
    const auto occupants = client().fetchOccupantsOfChatroom("cr2", "", -1, nullptr, &error);
    EXPECT_EQ(std::count(occupants.begin(), occupants.end(), "10001"), 0);
}

} // namespace
