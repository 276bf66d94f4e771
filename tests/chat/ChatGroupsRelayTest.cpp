/*
 * Tests group chats from two sides at once: one logged-in client calls the relay through its group
 * methods, while other users are played by raw posts that carry their login tokens. A test logs in
 * whom it needs, makes a change from one side, and then looks for it in the answer, in a fresh
 * fetch, in the client's held group list or in the other side's events. Client calls answer later,
 * so the helpers turn the run loop until a completion has filled a local. The groups g1, pg01 and
 * pg03 are there from the start, and a refusal shows as an error on the client and as a non-zero
 * code in a raw reply. The last tests work almost wholly with raw posts and cover bans, member
 * limits and adds made at the same time.
 */
#include "tests/chat/ChatRelayFixture.h"

#include <algorithm>
#include <thread>

using platform::ChatError;
using platform::ChatGroup;
using platform::ChatGroupLeaveReason;
using platform::Json;

namespace {

// Hears the client's group events, one line each.
class GroupsListener : public platform::ChatManagerDelegate {
public:
    void groupDidUpdateInfo(const ChatGroup& group, const std::optional<ChatError>&) override
    {
        // The line is id and subject with single spaces between, and the error is left out. A
        // rename of g1 to 咏春二群 is kept as "info g1 咏春二群", which tests compare word for word.
        heard.push_back("info " + group.groupId + " " + group.groupSubject);
    }
    void groupDidLeave(const ChatGroup& group, int reason, const std::optional<ChatError>&) override
    {
        // The reason is kept as its number, so a test waits for "left g1 1" and not for a name.
        heard.push_back("left " + group.groupId + " " + std::to_string(reason));
    }
    // Matches a whole line, not a part of one. Lines are not removed, so one heard earlier in the
    // test also counts; a test that waits for the same line twice would pass at once the second
    // time.
    bool heardLine(const std::string& line) const { return std::find(heard.begin(), heard.end(), line) != heard.end(); }

    std::vector<std::string> heard;
};

class ChatGroupsRelayTest : public ChatRelayTest {
protected:
    void SetUp() override
    {
        ChatRelayTest::SetUp();
        client().addDelegate(groups_);
    }

    // What a completion handed over. Both parts are empty only if no answer came or the answer
    // held neither, so a test asserts the part it expects before reading it.
    struct GroupAnswer {
        std::optional<ChatGroup> group;
        std::optional<ChatError> error;
    };
    // Turns a completion-style call into one that returns. The call is given a completion that
    // copies its arguments into a local, and the run loop turns until that local is filled. If the
    // wait runs out, the expectation fails and an empty GroupAnswer comes back, so the caller's
    // own assertion stops the test instead of a read of an empty optional.
    template <class Call>
    GroupAnswer groupCall(Call call)
    {
        std::optional<GroupAnswer> answer;
        call([&](const std::optional<ChatGroup>& group, const std::optional<ChatError>& error) { answer = GroupAnswer{group, error}; });
        EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
        return answer.value_or(GroupAnswer{});
    }
    // Asks the relay anew, unlike groupList(), which reads what the client holds. The ids keep the
    // order of the answer, and tests compare that order too.
    std::vector<std::string> myGroups()
    {
        std::optional<std::vector<std::string>> ids;
        client().asyncFetchMyGroupList([&](const std::vector<ChatGroup>& groups, const std::optional<ChatError>& error) {
            EXPECT_FALSE(error);
            // Filled before the loop so that an answer with no groups still gives a present, empty
            // list. Without it the wait for ids would run out for a user who is in no group.
            ids.emplace();
            for (const auto& group : groups)
                ids->push_back(group.groupId);
        });
        EXPECT_TRUE(runUntil([&] { return ids.has_value(); }));
        return ids.value_or(std::vector<std::string>{});
    }
    // A peer's call to the relay's groups, as another client makes it.
    Json peer(const std::string& token, const std::string& path, SampleServerHarness::Query form)
    {
        // The form is taken by value, so the token is added to a copy and the caller's fields stay
        // as they were. With the path "group/add" the post goes to "/chat/group/add".
        form.emplace_back("token", token);
        return post("/chat/" + path, form);
    }
    // Zero means the relay did what was asked. Refusals are compared with the same ChatError
    // numbers the client reports.
    static int code(const Json& reply) { return platform::intValue(platform::valueForKey(reply, "code")); }

    // The fixture keeps its own share of the listener, so a test can read the heard lines for as
    // long as it runs.
    std::shared_ptr<GroupsListener> groups_ = std::make_shared<GroupsListener>();
};

TEST_F(ChatGroupsRelayTest, TheSampleGroupIsTheCoachsWithItsThreeMembers)
{
    ASSERT_TRUE(clientLogin(person()));
    EXPECT_EQ(myGroups(), (std::vector<std::string>{"g1"}));
    const auto info = groupCall([&](auto done) { client().asyncFetchGroupInfo("g1", true, done); });
    ASSERT_TRUE(info.group);
    EXPECT_EQ(info.group->groupSubject, "咏春交流群");
    EXPECT_EQ(info.group->owner, "10002");
    EXPECT_EQ(info.group->groupStyle, 1);
    EXPECT_FALSE(info.group->isPublic);
    EXPECT_EQ(info.group->occupants, (std::vector<std::string>{"10002", "10001", "10003"}));
    EXPECT_TRUE(info.group->bans.empty()) << "the bans are the owner's to see";
    // The order of the two fetches matters. The first, with members, fills the held group; this
    // one, without them, brings an empty list and a count of 3, and must not wipe the three names
    // already held.
    const auto bare = groupCall([&](auto done) { client().asyncFetchGroupInfo("g1", false, done); });
    ASSERT_TRUE(bare.group);
    EXPECT_TRUE(bare.group->occupants.empty());
    EXPECT_EQ(bare.group->occupantsCount, 3);
    ASSERT_EQ(client().groupList().size(), 1u);
    EXPECT_EQ(client().groupList()[0].occupants.size(), 3u) << "an answer without members keeps the held ones";

    // A private group is not in the public list nor found by a public lookup.
    std::optional<ChatGroup> found = ChatGroup{};
    // An empty result is the expected one here, so it can't also mark the arrival of the answer;
    // that takes a flag of its own. The result starts out filled, so finding it empty proves that
    // the completion emptied it.
    bool answered = false;
    client().asyncSearchPublicGroupWithGroupId("g1", [&](const std::optional<ChatGroup>& group, const auto&) {
        found = group;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    EXPECT_FALSE(found);
}

// The person, 10001, is a plain member of g1, which 10002 owns. Each owner's action is tried
// through the client and must fail with a reason, while the add, open to members of this group,
// must still work.
TEST_F(ChatGroupsRelayTest, OnlyTheOwnerRemovesBansRenamesOrDissolvesAndEachRefusalSaysWhy)
{
    ASSERT_TRUE(clientLogin(person()));
    // Each entry wraps one client call behind the same completion type, so that groupCall can run
    // them all in one loop. The name goes into the failure messages, since the assertions are
    // shared.
    struct Case {
        const char* what;
        std::function<void(platform::ChatClient::GroupCompletion)> call;
    } cases[] = {
        {"remove", [&](auto done) { client().asyncRemoveOccupants({"10003"}, "g1", done); }},
        {"ban", [&](auto done) { client().asyncBlockOccupants({"10003"}, "g1", done); }},
        {"unban", [&](auto done) { client().asyncUnblockOccupants({"10003"}, "g1", done); }},
    };
    for (const auto& test : cases) {
        const auto answer = groupCall(test.call);
        ASSERT_TRUE(answer.error) << test.what;
        EXPECT_EQ(answer.error->code, ChatError::AuthenticationFailure) << test.what;
        EXPECT_FALSE(answer.error->description.empty()) << test.what;
        EXPECT_FALSE(answer.group) << test.what;
    }
    // Dissolving has a completion of another shape and so stands outside the table. The flag marks
    // the answer's arrival, because a success would leave the error empty and could not be told
    // from no answer.
    std::optional<ChatError> destroyError;
    bool destroyed = false;
    client().asyncDestroyGroup("g1", [&](const ChatGroup&, ChatGroupLeaveReason, const std::optional<ChatError>& error) {
        destroyed = true;
        destroyError = error;
    });
    ASSERT_TRUE(runUntil([&] { return destroyed; }));
    ASSERT_TRUE(destroyError);
    EXPECT_FALSE(destroyError->description.empty());
    // No completion is passed, so the refusal is seen only further down, where a fresh fetch still
    // shows the old subject.
    client().asyncChangeGroupSubject("改名", "g1");
    // A member of a style 1 group adds; the others stay in.
    std::optional<ChatError> addError;
    // This form of the add returns its result directly and reports failure through the pointer.
    // The new member comes last, after the three who were in.
    const auto added = client().addOccupants({"10004"}, "g1", "欢迎", &addError);
    EXPECT_FALSE(addError);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->occupants, (std::vector<std::string>{"10002", "10001", "10003", "10004"}));
    const auto info = groupCall([&](auto done) { client().asyncFetchGroupInfo("g1", true, done); });
    ASSERT_TRUE(info.group);
    EXPECT_EQ(info.group->groupSubject, "咏春交流群") << "a member's rename is refused";
    EXPECT_EQ(info.group->occupants.size(), 4u);
}

// The counterpart to the add in g1: that group has style 1 and lets a member add, while this one
// has style 0 and refuses the same user, 10001.
TEST_F(ChatGroupsRelayTest, AMemberOfAClosedGroupMayNotAddAndAnOutsiderSeesNothing)
{
    // Lists travel in the form as JSON text and numbers as plain text, so one invitee is written
    // ["10001"] and a limit of 200 is "200".
    const std::string coachToken = peerLogin(coach());
    const Json made = peer(coachToken, "group/create", {{"subject", "闭门"}, {"description", ""}, {"invitees", "[\"10001\"]"},
                                                        {"message", "欢迎"}, {"style", "0"}, {"maxUsers", "200"}});
    // Stops the test at once on a refusal, since the id read next is needed by everything that
    // follows.
    ASSERT_EQ(code(made), 0);
    const std::string id = platform::stringValue(platform::valueForKey(platform::valueForKey(made, "group"), "groupId"));
    ASSERT_TRUE(clientLogin(person()));
    std::optional<ChatError> error;
    EXPECT_FALSE(client().addOccupants({"10003"}, id, "", &error));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->description.empty());
    // The venue is in no group of it.
    const std::string venueToken = peerLogin(venue());
    // The outsider gets the same refusal for reading and for adding, although the group and the id
    // are real.
    EXPECT_EQ(code(peer(venueToken, "group/info", {{"groupId", id}, {"members", "1"}})), ChatError::AuthenticationFailure);
    EXPECT_EQ(code(peer(venueToken, "group/add", {{"groupId", id}, {"names", "[\"10003\"]"}})), ChatError::AuthenticationFailure);
}

TEST_F(ChatGroupsRelayTest, CreationPutsInviteesInAtOnceAndTellsThem)
{
    // The coach logs in before the group is made, so its token is already there when the
    // invitation's event is sent. The poll further down reads the event with that token.
    const std::string coachToken = peerLogin(coach());
    ASSERT_TRUE(clientLogin(person()));
    // Subjects and names are data, whatever they hold.
    const std::string subject = "练拳群'); DROP TABLE public_groups; --";
    // The creator isn't among the invitees, yet comes first in the members, followed by 10002.
    // Style 3 gives a public group, where g1 with style 1 is not public.
    const auto made = groupCall([&](auto done) { client().asyncCreateGroup(subject, "描述", {"10002"}, "欢迎", 3, 200, done); });
    ASSERT_FALSE(made.error);
    ASSERT_TRUE(made.group);
    EXPECT_EQ(made.group->groupSubject, subject);
    EXPECT_EQ(made.group->owner, "10001");
    EXPECT_TRUE(made.group->isPublic);
    EXPECT_EQ(made.group->occupants, (std::vector<std::string>{"10001", "10002"}));
    const std::string id = made.group->groupId;
    EXPECT_EQ(myGroups(), (std::vector<std::string>{"g1", id}));

    const Json coachs = peer(coachToken, "groups/mine", {});
    std::vector<std::string> coachGroups;
    for (const Json& group : platform::valueForKey(coachs, "groups"))
        coachGroups.push_back(platform::stringValue(platform::valueForKey(group, "groupId")));
    // Guards the step back from the end below: taking two from the end of a shorter list would be
    // undefined. Three is the least that lets pg01 stand apart from g1 and the new group; how many
    // lie between is left open.
    ASSERT_GE(coachGroups.size(), 3u);
    EXPECT_EQ(coachGroups.front(), "pg01") << "one list, public and private";
    EXPECT_EQ(std::vector<std::string>(coachGroups.end() - 2, coachGroups.end()), (std::vector<std::string>{"g1", id}));
    // The checks in the loop run only for a groupJoined entry. Without this flag a poll that
    // brought none would pass unnoticed.
    bool told = false;
    const Json polled = peerPoll(coachToken);
    for (const Json& entry : platform::valueForKey(polled, "entries")) {
        if (platform::stringValue(platform::valueForKey(entry, "event")) == "groupJoined") {
            told = true;
            EXPECT_EQ(platform::stringValue(platform::valueForKey(entry, "message")), "欢迎");
            EXPECT_EQ(platform::stringValue(platform::valueForKey(platform::valueForKey(entry, "group"), "groupId")), id);
        }
    }
    EXPECT_TRUE(told);

    // One reason for refusal in each row: a style above the range, one below it, an unknown
    // invitee, too many people, and too high a limit. In the fourth row the two invitees alone
    // would fit the limit of 2; with the creator they are three, so the creator has to be counted.
    struct Bad {
        int style;
        std::vector<std::string> invitees;
        int maxUsers;
    } bad[] = {{4, {}, 200}, {-1, {}, 200}, {0, {"nobody-here"}, 200}, {0, {"10002", "10003"}, 2}, {0, {}, 2001}};
    for (const auto& test : bad) {
        const auto refused = groupCall([&](auto done) { client().asyncCreateGroup("x", "", test.invitees, "", test.style, test.maxUsers, done); });
        ASSERT_TRUE(refused.error) << test.style;
        EXPECT_FALSE(refused.error->description.empty());
    }
    // The two are g1 and the group made at the start of the test; five refusals add none.
    EXPECT_EQ(myGroups().size(), 2u) << "a refused creation makes nothing";
}

TEST_F(ChatGroupsRelayTest, AJoinedPublicGroupComesBackWithTheUsersGroupsAfterARestart)
{
    ASSERT_TRUE(clientLogin(person()));
    bool joined = false;
    // The flag is set only by a group without an error, so a refused join lets the wait run out
    // and stops the test here.
    client().asyncJoinPublicGroup("pg03", [&](const auto& group, const auto& error) { joined = group && !error; });
    ASSERT_TRUE(runUntil([&] { return joined; }));
    EXPECT_EQ(myGroups(), (std::vector<std::string>{"pg03", "g1"}));

    // The relay is installed again on the same folder, and the client is reset, registered and
    // logged in anew. The second list must then come from what the join left behind, not from the
    // objects that served the first one. The order, public group before g1, has to survive as
    // well.
    relay_ = sampleserver::SampleChat::install(server().server(), home() + "/relay");
    client().resetForTesting();
    client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    ASSERT_TRUE(clientLogin(person()));
    EXPECT_EQ(myGroups(), (std::vector<std::string>{"pg03", "g1"}));
}

TEST_F(ChatGroupsRelayTest, BansKeepUsersOutUntilLiftedAndTheBannedHearTheyAreOut)
{
    // The person's token is taken before the ban, so the poll below can collect the event the ban
    // causes.
    const std::string personToken = peerLogin(person());
    ASSERT_TRUE(clientLogin(coach()));
    const auto banned = groupCall([&](auto done) { client().asyncBlockOccupants({"10001"}, "g1", done); });
    ASSERT_TRUE(banned.group);
    EXPECT_EQ(banned.group->occupants, (std::vector<std::string>{"10002", "10003"}));
    // The coach owns g1 and so is shown the bans; the same field is empty when a plain member
    // fetches the group.
    EXPECT_EQ(banned.group->bans, (std::vector<std::string>{"10001"}));
    // Set only by a groupLeft entry whose reason is 0. If several came, the last would decide.
    bool removedEvent = false;
    const Json polled = peerPoll(personToken);
    for (const Json& entry : platform::valueForKey(polled, "entries")) {
        if (platform::stringValue(platform::valueForKey(entry, "event")) == "groupLeft")
            removedEvent = platform::intValue(platform::valueForKey(entry, "reason")) == 0;
    }
    EXPECT_TRUE(removedEvent);

    std::optional<ChatError> error;
    EXPECT_FALSE(client().addOccupants({"10001"}, "g1", "", &error));
    ASSERT_TRUE(error) << "a banned user is not added";
    std::optional<std::vector<std::string>> bans;
    client().asyncFetchGroupBansList("g1", [&](const std::vector<std::string>& list, const auto&) { bans = list; });
    ASSERT_TRUE(runUntil([&] { return bans.has_value(); }));
    EXPECT_EQ(*bans, (std::vector<std::string>{"10001"}));
    EXPECT_EQ(client().groupList()[0].bans, *bans) << "the held group takes the bans";

    const auto lifted = groupCall([&](auto done) { client().asyncUnblockOccupants({"10001"}, "g1", done); });
    ASSERT_TRUE(lifted.group);
    EXPECT_TRUE(lifted.group->bans.empty());
    // The error still holds the refusal from the first add. That it is empty afterwards shows a
    // successful add clears it, so callers may use one variable again.
    EXPECT_TRUE(client().addOccupants({"10001"}, "g1", "", &error));
    EXPECT_FALSE(error);
}

TEST_F(ChatGroupsRelayTest, DissolvingTellsEveryMemberAndLeavingDropsTheGroup)
{
    ASSERT_TRUE(clientLogin(person()));
    // Makes sure that the person is in g1 before anything changes, so the empty lists at the end
    // mean a loss and not a group that was absent from the start.
    ASSERT_EQ(myGroups(), (std::vector<std::string>{"g1"}));
    const std::string coachToken = peerLogin(coach());
    // The owner may not leave; the member may.
    EXPECT_EQ(code(peer(coachToken, "group/leave", {{"groupId", "g1"}})), ChatError::AuthenticationFailure);
    // The rename and the dissolving are posted by the coach, so the client learns of both only
    // through its delegate. Each is awaited before the next step, which ties each line to the post
    // that caused it.
    EXPECT_EQ(code(peer(coachToken, "group/rename", {{"groupId", "g1"}, {"subject", "咏春二群"}})), 0);
    ASSERT_TRUE(runUntil([&] { return groups_->heardLine("info g1 咏春二群"); }));
    EXPECT_EQ(code(peer(coachToken, "group/destroy", {{"groupId", "g1"}})), 0);
    ASSERT_TRUE(runUntil([&] { return groups_->heardLine("left g1 1"); }));
    // The held list is looked at first, before myGroups() asks the relay again. It must already be
    // empty because of the event alone.
    EXPECT_TRUE(client().groupList().empty());
    EXPECT_TRUE(myGroups().empty());
}

TEST_F(ChatGroupsRelayTest, PushAndBlockAreEachUsersOwn)
{
    ASSERT_TRUE(clientLogin(person()));
    std::optional<std::vector<std::string>> ignored;
    client().asyncIgnoreGroupPushNotification("g1", true, [&](const std::vector<std::string>& ids, const auto&) { ignored = ids; });
    ASSERT_TRUE(runUntil([&] { return ignored.has_value(); }));
    EXPECT_EQ(*ignored, (std::vector<std::string>{"g1"}));
    EXPECT_EQ(client().ignoredGroupIds(), *ignored);
    // The answer shows both settings on one group: blocked by this call, and push still off from
    // the call before it.
    const auto blocked = groupCall([&](auto done) { client().asyncBlockGroup("g1", done); });
    ASSERT_TRUE(blocked.group);
    EXPECT_TRUE(blocked.group->isBlocked);
    EXPECT_FALSE(blocked.group->isPushNotificationEnabled);

    const std::string coachToken = peerLogin(coach());
    // The coach reads the same group with its own token and must find push on and the group not
    // blocked, although the person has just changed both.
    const Json coachs = peer(coachToken, "group/info", {{"groupId", "g1"}, {"members", "1"}});
    EXPECT_TRUE(platform::boolValue(platform::valueForKey(platform::valueForKey(coachs, "group"), "isPushNotificationEnabled")));
    EXPECT_FALSE(platform::boolValue(platform::valueForKey(platform::valueForKey(coachs, "group"), "isBlocked")));
    const auto unblocked = groupCall([&](auto done) { client().asyncUnblockGroup("g1", done); });
    ASSERT_TRUE(unblocked.group);
    EXPECT_FALSE(unblocked.group->isBlocked);
}

TEST_F(ChatGroupsRelayTest, TheAddWorksOffTheMainThread)
{
    ASSERT_TRUE(clientLogin(coach()));
    std::optional<ChatGroup> added;
    std::optional<ChatError> error;
    // The join holds up the main thread until the add returns, so the add has to finish without
    // the main run loop turning. The join also makes it sound to read the two results afterwards
    // without a lock.
    std::thread worker([&] { added = client().addOccupants({"10004", "10005"}, "g1", "欢迎", &error); });
    worker.join();
    EXPECT_FALSE(error);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->occupants.size(), 5u);
    // The held list may catch up only once the run loop turns again. The empty check comes first
    // because the list may have no entry to index yet. Three members and two new ones make 5.
    EXPECT_TRUE(runUntil([&] { return !client().groupList().empty() && client().groupList()[0].occupants.size() == 5; }));
}

TEST_F(ChatGroupsRelayTest, TheOwnersYesToAnApplicationPutsTheApplicantInAndNoOneElsesDoes)
{
    // pg01 is the coach's and needs approval.
    const std::string venueToken = peerLogin(venue());
    ASSERT_TRUE(clientLogin(person()));
    // The returned value is the error itself, so an empty one would mean that the person had been
    // allowed to accept.
    std::optional<ChatError> refused = client().acceptApplyJoinGroup("pg01", "咏春交流群", "10003");
    ASSERT_TRUE(refused) << "the person does not own pg01";
    EXPECT_FALSE(refused->description.empty());

    const std::string coachToken = peerLogin(coach());
    EXPECT_EQ(code(peer(coachToken, "group/accept", {{"groupId", "pg01"}, {"subject", "咏春交流群"}, {"applicant", "10003"}})), 0);
    const Json info = peer(coachToken, "group/info", {{"groupId", "pg01"}, {"members", "1"}});
    std::vector<std::string> members;
    for (const Json& name : platform::valueForKey(platform::valueForKey(info, "group"), "occupants"))
        members.push_back(platform::stringValue(name));
    // Exactly the owner and the applicant: the person's refused attempt for the same 10003 has
    // left no second entry.
    EXPECT_EQ(members, (std::vector<std::string>{"10002", "10003"}));
    bool joined = false;
    const Json polled = peerPoll(venueToken);
    for (const Json& entry : platform::valueForKey(polled, "entries"))
        joined = joined || platform::stringValue(platform::valueForKey(entry, "event")) == "groupJoined";
    EXPECT_TRUE(joined) << "the applicant hears it is in";
}

TEST_F(ChatGroupsRelayTest, AMemberWhoLeavesIsOutAndTheOthersHearTheGroupWithoutThem)
{
    const std::string coachToken = peerLogin(coach());
    ASSERT_TRUE(clientLogin(person()));
    ASSERT_EQ(myGroups(), (std::vector<std::string>{"g1"}));
    std::optional<ChatGroupLeaveReason> reason;
    // Starts out filled, so that finding it empty later proves the completion reported no error.
    // The arrival itself is marked by the reason.
    std::optional<ChatError> error = ChatError{};
    client().asyncLeaveGroup("g1", [&](const ChatGroup& group, ChatGroupLeaveReason why, const std::optional<ChatError>& failure) {
        EXPECT_EQ(group.groupId, "g1");
        reason = why;
        error = failure;
    });
    ASSERT_TRUE(runUntil([&] { return reason.has_value(); }));
    EXPECT_EQ(*reason, ChatGroupLeaveReason::UserLeave);
    EXPECT_FALSE(error);
    EXPECT_TRUE(client().groupList().empty());
    EXPECT_TRUE(myGroups().empty());
    std::vector<std::string> heard;
    const Json polled = peerPoll(coachToken);
    for (const Json& entry : platform::valueForKey(polled, "entries")) {
        if (platform::stringValue(platform::valueForKey(entry, "event")) != "groupUpdated")
            continue;
        // Each groupUpdated entry starts the list afresh, so the last one decides. Without the
        // clear, the members of several updates would run together and the comparison would fail.
        heard.clear();
        for (const Json& name : platform::valueForKey(platform::valueForKey(entry, "group"), "occupants"))
            heard.push_back(platform::stringValue(name));
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"10002", "10003"}));
    // Out of a private group, its information is no longer the person's to see.
    const auto info = groupCall([&](auto done) { client().asyncFetchGroupInfo("g1", true, done); });
    ASSERT_TRUE(info.error);
    EXPECT_EQ(info.error->code, ChatError::AuthenticationFailure);
}

} // namespace

namespace {

// The members of a group the relay tells the caller about.
std::vector<std::string> membersIn(const Json& reply)
{
    // The names keep the relay's order, which lets callers compare them with an exact list as well
    // as count them.
    std::vector<std::string> names;
    for (const Json& name : platform::valueForKey(platform::valueForKey(reply, "group"), "occupants"))
        names.push_back(platform::stringValue(name));
    return names;
}

} // namespace

// Both refusals carry the same code, so the order of steps tells them apart. The venue, 10003, is
// first refused while a place is still free, which leaves the ban as the cause. The person then
// takes the last place and the ban is lifted, so the second refusal can come only from the group
// being full.
TEST_F(ChatGroupsRelayTest, AnOpenGroupRefusesABannedUserAndTakesNoOneWhenFull)
{
    const std::string coachToken = peerLogin(coach());
    const std::string personToken = peerLogin(person());
    const std::string venueToken = peerLogin(venue());
    // Open to join, two places, the coach in one of them.
    const Json made = peer(coachToken, "group/create", {{"subject", "两人群"}, {"description", ""}, {"invitees", "[]"},
                                                        {"message", ""}, {"style", "3"}, {"maxUsers", "2"}});
    ASSERT_EQ(code(made), 0);
    const std::string id = platform::stringValue(platform::valueForKey(platform::valueForKey(made, "group"), "groupId"));
    ASSERT_EQ(code(peer(coachToken, "group/ban", {{"groupId", id}, {"names", "[\"10003\"]"}})), 0);

    const Json banned = post("/chat/publicGroup/join", {{"token", venueToken}, {"groupId", id}});
    EXPECT_EQ(code(banned), ChatError::AuthenticationFailure) << "the owner banned the venue";
    EXPECT_FALSE(platform::stringValue(platform::valueForKey(banned, "message")).empty());
    EXPECT_EQ(code(post("/chat/publicGroup/join", {{"token", personToken}, {"groupId", id}})), 0) << "the last place";
    ASSERT_EQ(code(peer(coachToken, "group/unban", {{"groupId", id}, {"names", "[\"10003\"]"}})), 0);
    const Json full = post("/chat/publicGroup/join", {{"token", venueToken}, {"groupId", id}});
    EXPECT_EQ(code(full), ChatError::AuthenticationFailure) << "no place is left";
    EXPECT_EQ(membersIn(peer(coachToken, "group/info", {{"groupId", id}, {"members", "1"}})), (std::vector<std::string>{"10002", "10001"}));
    // One already in joins again without taking a place.
    EXPECT_EQ(code(post("/chat/publicGroup/join", {{"token", personToken}, {"groupId", id}})), 0);
}

TEST_F(ChatGroupsRelayTest, AGroupOfLimitNHoldsNMembersByEveryWayIn)
{
    const std::string coachToken = peerLogin(coach());
    // Both ways are run by the owner with one name at a time, and each has the style it is tried
    // under. The loop makes a new group for each, so the places filled by one don't count for the
    // other.
    struct Way {
        const char* what;
        int style;
        std::function<Json(const std::string& id, const std::string& name)> add;
    } ways[] = {
        {"add", 0, [&](const std::string& id, const std::string& name) {
             return peer(coachToken, "group/add", {{"groupId", id}, {"names", "[\"" + name + "\"]"}, {"message", ""}});
         }},
        {"accept", 2, [&](const std::string& id, const std::string& name) {
             return peer(coachToken, "group/accept", {{"groupId", id}, {"subject", "x"}, {"applicant", name}});
         }},
    };
    for (const auto& way : ways) {
        // A limit of 4 with three in.
        const Json made = peer(coachToken, "group/create", {{"subject", "四人群"}, {"description", ""}, {"invitees", "[\"10001\",\"10003\"]"},
                                                            {"message", ""}, {"style", std::to_string(way.style)}, {"maxUsers", "4"}});
        ASSERT_EQ(code(made), 0) << way.what;
        const std::string id = platform::stringValue(platform::valueForKey(platform::valueForKey(made, "group"), "groupId"));
        EXPECT_EQ(code(way.add(id, "10004")), 0) << way.what << ": the fourth fills the last place";
        EXPECT_EQ(code(way.add(id, "10005")), ChatError::AuthenticationFailure) << way.what << ": a fifth has none";
        // The list is read back after the refusal to show that 10005 was not put in all the same.
        EXPECT_EQ(membersIn(peer(coachToken, "group/info", {{"groupId", id}, {"members", "1"}})),
                  (std::vector<std::string>{"10002", "10001", "10003", "10004"}))
            << way.what;
    }
}

TEST_F(ChatGroupsRelayTest, AddsAtTheSameTimeNeverPassTheLimit)
{
    const std::string coachToken = peerLogin(coach());
    const std::string personToken = peerLogin(person());
    // Style 1: every member may add. Five places, two taken.
    const Json made = peer(coachToken, "group/create", {{"subject", "并发群"}, {"description", ""}, {"invitees", "[\"10001\"]"},
                                                        {"message", ""}, {"style", "1"}, {"maxUsers", "5"}});
    ASSERT_EQ(code(made), 0);
    const std::string id = platform::stringValue(platform::valueForKey(platform::valueForKey(made, "group"), "groupId"));
    const std::vector<std::string> names = {"10003", "10004", "10005", "10102", "10103", "10104"};
    // Each thread writes only its own element, and the vector keeps its size while they run, so no
    // lock is needed. The -1 keeps an element that was not written from counting as a success.
    std::vector<int> codes(names.size(), -1);
    std::vector<std::thread> adders;
    for (size_t i = 0; i < names.size(); ++i) {
        // The index is captured by value because the loop goes on changing it while threads run.
        // The rest is captured by reference and outlives the threads, which are joined below. Even
        // positions add as the coach, odd ones as the person.
        adders.emplace_back([&, i] {
            codes[i] = code(peer(i % 2 ? personToken : coachToken, "group/add", {{"groupId", id}, {"names", "[\"" + names[i] + "\"]"}}));
        });
    }
    for (auto& adder : adders)
        adder.join();
    // Five places less the two taken leave three, so three of the six adds succeed. Which three
    // depends on timing, so only counts are checked, here and in the member list.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0), 3) << "three places were free";
    EXPECT_EQ(membersIn(peer(coachToken, "group/info", {{"groupId", id}, {"members", "1"}})).size(), 5u);
}
