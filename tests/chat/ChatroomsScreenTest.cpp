/*
 * Drives the chatroom screens (the full list, the once-joined list, the details and a room's chat)
 * through taps, drags, swipes and simulated service events. Tests seed rooms in the fake service
 * or in the user defaults, open a screen, let the main run loop deliver what is pending, then
 * compare rows, tiles, hints, logged service calls and the stored rooms. Seeding comes before
 * opening, because the screens load their content as they open. The fixture's helpers carry the
 * waiting, so a test that opens a screen without them must drain or poll itself.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/ChatViewController.h"
#include "chat/contacts/ChatroomDetailViewController.h"
#include "chat/contacts/ChatroomListViewController.h"
#include "chat/contacts/ContactView.h"
#include "chat/contacts/MyChatroomListViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using platform::ChatChatroom;
using platform::ChatError;
using platform::Json;

namespace {

// An empty subject still yields a description, the bare suffix. The limit is what the details
// screen shows after the slash, as in "4 / 200".
ChatChatroom room(const std::string& id, const std::string& subject, int limit = 100)
{
    ChatChatroom chatroom = ChatChatroom::chatroomWithId(id);
    chatroom.chatroomSubject = subject;
    chatroom.chatroomDescription = subject + "的简介";
    chatroom.maxOccupantsCount = limit;
    return chatroom;
}

class ChatroomsScreenTest : public SampleChatScreenTest {
protected:
    // Matches by prefix, so a caller can ask for a kind of call or for one room's: "chatroom/join"
    // finds joins of all rooms, "chatroom/join cr1" those of cr1, but also of a room named cr10.
    std::vector<std::string> calls(const std::string& path)
    {
        std::vector<std::string> found;
        for (const auto& call : service().roomCalls()) {
            if (call.rfind(path, 0) == 0)
                found.push_back(call);
        }
        return found;
    }
    // A row without a cell becomes "?" instead of being skipped, so the result keeps the table's
    // row count and the comparison fails at the right place.
    static std::vector<std::string> rowsOf(platform::TableView& table, int section = 0)
    {
        std::vector<std::string> rows;
        for (int row = 0; row < table.numberOfRowsInSection(section); ++row) {
            auto cell = table.cellForRowAtIndexPath({section, row});
            rows.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return rows;
    }
    // A user with nothing stored reads as a null Json, which is why tests for "nothing remembered"
    // accept null as well as an empty object.
    static Json store(const std::string& user)
    {
        return platform::UserDefaults::standardUserDefaults().objectForKey("OnceJoinedChatrooms_" + user).value_or(Json());
    }
    // Replaces the user's whole set of rooms; it does not merge into what is stored.
    static void setStore(const std::string& user, Json rooms)
    {
        platform::UserDefaults::standardUserDefaults().setObject("OnceJoinedChatrooms_" + user, std::move(rooms));
    }
    std::shared_ptr<ChatroomListViewController> openList()
    {
        auto list = open(ChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain));
        // The progress HUD goes away when the fetch has ended, in success or failure. EXPECT is
        // used because ASSERT cannot return from a function that has a result.
        EXPECT_TRUE(runUntil([&] { return !platform::ProgressHUD::HUDForView(list->view().get()); }));
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return list;
    }
    // The presented stack goes; the app's own screen shows again.
    void dismissRooms()
    {
        window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
        platform::RunLoop::main().drain();
    }
    // The room's chat, opened from the full list by a tap, as a user opens it.
    std::shared_ptr<ChatViewController> openChat(const std::string& subject)
    {
        // The tap finds the room by its visible text, so the subject must be one the list shows.
        auto list = openList();
        EXPECT_TRUE(tapText(subject));
        // The cast gives null when the tap led to some other screen. Callers therefore assert on
        // the result before they use it.
        auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
        EXPECT_TRUE(chat);
        if (chat)
            EXPECT_TRUE(runUntil([&] { return !platform::ProgressHUD::HUDForView(chat->view().get()); }));
        return chat;
    }
};

TEST_F(ChatroomsScreenTest, TheFullListShowsEveryRoomFromOnePage)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {"10002"});
    service().addChatroom(room("cr2", ""), {});
    auto list = openList();
    EXPECT_EQ(rowsOf(*list->tableView()), (std::vector<std::string>{"武术大讲堂", "cr2"})) << "a room without a subject shows its id";
    // Comparing the whole log of list calls also proves that no second page was requested.
    EXPECT_EQ(calls("chatrooms"), (std::vector<std::string>{"chatrooms  -1"}));
    EXPECT_TRUE(shows("聊天室列表"));
}

TEST_F(ChatroomsScreenTest, AFailedFetchLeavesTheListEmptyAndSaysNothing)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {});
    // The failure is spent on the first fetch, so the pull further down gets a normal answer and
    // fills the list.
    service().failNextRoomCall("chatrooms", ChatError::ServerTimeout);
    auto list = openList();
    EXPECT_TRUE(rowsOf(*list->tableView()).empty());
    EXPECT_TRUE(hints().empty());
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), platform::Point(0, -120)));
    ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 1; }));
}

// The cases share one open list and build on each other: reasons 1 and 0 keep cr1, reason 2 drops
// it, and an unknown id with reason 2 leaves the remaining row alone.
TEST_F(ChatroomsScreenTest, TheFullListDropsARoomOnlyWhenTheServiceRemovedIt)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {"10001"});
    service().addChatroom(room("cr2", "咏春闲聊室"), {"10001"});
    auto list = openList();
    struct Case {
        std::string id;
        int reason;
        std::vector<std::string> rows;
    } cases[] = {{"cr1", 1, {"武术大讲堂", "咏春闲聊室"}}, {"cr1", 0, {"武术大讲堂", "咏春闲聊室"}}, {"cr1", 2, {"咏春闲聊室"}}, {"nope", 2, {"咏春闲聊室"}}};
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.reason) + test.id);
        service().removeFromChatroom(test.id, test.reason);
        // The removal reaches the screen through the main run loop, so the rows are read after a
        // drain.
        platform::RunLoop::main().drain();
        EXPECT_EQ(rowsOf(*list->tableView()), test.rows);
    }
}

TEST_F(ChatroomsScreenTest, TheOnceJoinedListIsEachAccountsOwnSortedWithoutCase)
{
    // The mixed case matters: plain byte order would put "Bravo" before "alpha", since capitals
    // sort ahead of small letters.
    setStore("10001", {{"r1", "Bravo"}, {"r2", "alpha"}, {"r3", "charlie"}, {"r4", ""}});
    setStore("10002", {{"r9", "教练的房间"}});
    auto mine = open(MyChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain));
    // Section 0 holds the one fixed row that leads to the full list; the remembered rooms are in
    // section 1.
    EXPECT_EQ(rowsOf(*mine->tableView(), 0), (std::vector<std::string>{"聊天室列表"}));
    EXPECT_EQ(rowsOf(*mine->tableView(), 1), (std::vector<std::string>{"r4", "alpha", "Bravo", "charlie"}))
        << "an empty subject sorts first and shows the id";
    EXPECT_TRUE(shows("我的聊天室"));

    window().rootViewController()->dismissViewControllerAnimated(false, nullptr);
    bool done = false;
    platform::ChatClient::shared().asyncLogoffWithUnbindDeviceToken(false, [&](const Json&, const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // Without this reset the next wait would end at once on the logoff's result, and the second
    // list could open before the login had finished.
    done = false;
    platform::ChatClient::shared().asyncLoginWithUsernamePassword("10002", "x", [&](const Json&, const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    auto theirs = open(MyChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain));
    EXPECT_EQ(rowsOf(*theirs->tableView(), 1), (std::vector<std::string>{"教练的房间"}));
}

TEST_F(ChatroomsScreenTest, ASwipeOrARemovalForgetsTheRoomWhateverTheReason)
{
    setStore("10001", {{"r1", "Alpha"}, {"r2", "bravo"}, {"r3", "charlie"}});
    auto mine = open(MyChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain));
    window().layoutIfNeeded();
    // Index paths are section first, then row, so this is "Alpha", the first remembered room. The
    // deletion must reach both the table and the store.
    ASSERT_TRUE(platform::finger::swipeToDelete(*mine->tableView(), {1, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*mine->tableView()));
    EXPECT_EQ(rowsOf(*mine->tableView(), 1), (std::vector<std::string>{"bravo", "charlie"}));
    EXPECT_EQ(store("10001"), (Json{{"r2", "bravo"}, {"r3", "charlie"}}));
    EXPECT_FALSE(platform::finger::swipeToDelete(*mine->tableView(), {0, 0})) << "the first row is no room";

    // Reason 1 leaves a room in the full list, yet here the same reason removes it from the rows
    // and the store.
    service().removeFromChatroom("r3", 1);
    platform::RunLoop::main().drain();
    EXPECT_EQ(rowsOf(*mine->tableView(), 1), (std::vector<std::string>{"bravo"}));
    EXPECT_EQ(store("10001"), (Json{{"r2", "bravo"}}));
}

TEST_F(ChatroomsScreenTest, APullOnTheOnceJoinedListRereadsNothingAndComingBackRereadsTheStore)
{
    setStore("10001", {{"r1", "Alpha"}});
    auto mine = open(MyChatroomListViewController::initWithStyle(platform::TableViewStyle::Plain));
    // Changing the store behind the open screen tells a reread apart from the rows already loaded:
    // "bravo" may appear only after a reread.
    setStore("10001", {{"r1", "Alpha"}, {"r2", "bravo"}});
    ASSERT_TRUE(platform::finger::drag(*mine->tableView(), platform::Point(0, -120)));
    platform::RunLoop::main().drain();
    // The pull must also let go of the header, even though it fetches nothing.
    EXPECT_EQ(mine->slimeView()->state(), platform::PullToRefreshHeader::State::Normal);
    EXPECT_EQ(rowsOf(*mine->tableView(), 1), (std::vector<std::string>{"Alpha"}));

    ASSERT_TRUE(tapText("聊天室列表"));
    ASSERT_TRUE(std::dynamic_pointer_cast<ChatroomListViewController>(stack()->topViewController()));
    // Popping the full list makes the once-joined screen appear again, and that is when it picks
    // up "bravo".
    stack()->popViewControllerAnimated(false);
    platform::RunLoop::main().drain();
    EXPECT_EQ(rowsOf(*mine->tableView(), 1), (std::vector<std::string>{"Alpha", "bravo"}));
}

// ---- details

class ChatroomDetailTest : public ChatroomsScreenTest {
protected:
    std::shared_ptr<ChatroomDetailViewController> openDetails(const std::string& id)
    {
        auto details = open(ChatroomDetailViewController::initWithChatroomId(id));
        EXPECT_TRUE(runUntil([&] { return !platform::ProgressHUD::HUDForView(details->view().get()); }));
        window().layoutIfNeeded();
        return details;
    }
    // Names come in the order the views are found, so comparing them with the occupants checks the
    // order of the grid as well as its content.
    std::vector<std::string> tiles(ChatroomDetailViewController& details)
    {
        std::vector<std::string> names;
        for (const auto& tile : platform::finger::findViewsOfType<ContactView>(*details.scrollView()))
            names.push_back(tile->remark());
        return names;
    }
};

// The free slot counts towards the rows: four users and the slot fill one row of five, while five
// users and the slot need six places and so two rows. Two rows make the grid 120 high and its
// table cell 160.
TEST_F(ChatroomDetailTest, TheGridKeepsASlotAfterTheLastUser)
{
    struct Case {
        std::vector<std::string> occupants;
        int rows;
    } cases[] = {{{}, 1}, {{"a", "b", "c", "d"}, 1}, {{"a", "b", "c", "d", "e"}, 2}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.occupants.size());
        // The id is built from the occupant count, giving cr0, cr4 and cr5, because rooms added in
        // earlier passes stay in the service.
        const std::string id = "cr" + std::to_string(test.occupants.size());
        service().addChatroom(room(id, "房间" + id, 200), test.occupants);
        auto details = openDetails(id);
        EXPECT_EQ(tiles(*details), test.occupants);
        EXPECT_EQ(details->scrollView()->tag(), test.rows);
        EXPECT_DOUBLE_EQ(details->scrollView()->frame().height(), test.rows * 60.0);
        EXPECT_DOUBLE_EQ(details->tableView()->rectForRowAtIndexPath({0, 0}).height(), test.rows * 60.0 + 40);
        EXPECT_EQ(details->title(), "房间" + id);
        EXPECT_TRUE(shows(std::to_string(test.occupants.size()) + " / 200"));
        EXPECT_TRUE(shows("房间" + id + "的简介"));
        EXPECT_TRUE(hints().empty());
        dismissRooms();
    }
}

// The details need both answers. A failed info call stops before the occupants are asked for, and
// a failed occupants call discards the info already received, so both cases end in the same bare
// screen.
TEST_F(ChatroomDetailTest, AFailedFetchShowsTheRoomByItsIdAloneAndSaysSo)
{
    struct Case {
        std::string failing;
        bool occupantsAsked;
    } cases[] = {{"chatroom/info", false}, {"chatroom/occupants", true}};
    service().addChatroom(room("cr1", "武术大讲堂", 500), {"10002", "10003"});
    for (const auto& test : cases) {
        SCOPED_TRACE(test.failing);
        // Calls and hints pile up over the passes, so each pass compares with the counts taken
        // before it.
        const size_t askedBefore = calls("chatroom/occupants").size();
        const size_t hintsBefore = hints().size();
        service().failNextRoomCall(test.failing, ChatError::ServerTimeout);
        auto details = openDetails("cr1");
        EXPECT_EQ(calls("chatroom/occupants").size(), askedBefore + (test.occupantsAsked ? 1 : 0));
        EXPECT_TRUE(tiles(*details).empty());
        EXPECT_EQ(details->scrollView()->tag(), 1);
        EXPECT_EQ(details->title(), "");
        EXPECT_TRUE(shows("cr1"));
        // The limit is missing too: the room holds 500, but nothing of a half-finished fetch is
        // shown.
        EXPECT_TRUE(shows("0 / 0"));
        EXPECT_FALSE(shows("武术大讲堂的简介"));
        ASSERT_EQ(hints().size(), hintsBefore + 1);
        EXPECT_EQ(hints().back(), "获取聊天室信息失败");
        dismissRooms();
    }
}

// ---- the room's chat

TEST_F(ChatroomsScreenTest, OpeningARoomsChatJoinsItOnceAndRemembersItsFirstSubject)
{
    // cr2 and cr3 hold the user already: the service answers 1041, which counts as joined.
    service().addChatroom(room("cr1", "武术大讲堂"), {"10002"});
    service().addChatroom(room("cr2", "咏春闲聊室"), {"10001"});
    service().addChatroom(room("cr3", "太极茶座"), {"10001"});
    // cr2 is remembered under an older name, which joining again must not overwrite with the
    // current subject.
    setStore("10001", {{"cr2", "旧名字"}});
    struct Case {
        std::string id;
        std::string subject;
        std::string kept;
    } cases[] = {{"cr1", "武术大讲堂", "武术大讲堂"}, {"cr2", "咏春闲聊室", "旧名字"}, {"cr3", "太极茶座", "太极茶座"}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.id);
        auto chat = openChat(test.subject);
        ASSERT_TRUE(chat);
        EXPECT_EQ(chat->conversationType(), 2);
        EXPECT_EQ(chat->chatter(), test.id);
        // The id in the prefix keeps the joins of earlier passes out of the count.
        EXPECT_EQ(calls("chatroom/join " + test.id).size(), 1u);
        EXPECT_EQ(platform::stringValue(platform::valueForKey(store("10001"), test.id)), test.kept);
        EXPECT_TRUE(hints().empty());
        dismissRooms();
    }
}

TEST_F(ChatroomsScreenTest, AFailedJoinSaysSoAndRemembersNothing)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {});
    service().failNextRoomCall("chatroom/join", ChatError::ServerTimeout);
    auto chat = openChat("武术大讲堂");
    ASSERT_TRUE(chat);
    // The HUD may be gone before the join has failed, so the hint is waited for.
    ASSERT_TRUE(runUntil([&] { return !hints().empty(); }));
    EXPECT_EQ(hints().back(), "加入聊天室cr1失败");
    EXPECT_TRUE(store("10001").is_null() || store("10001").empty());
}

TEST_F(ChatroomsScreenTest, ClosingTheRoomsChatLeavesItAndDropsItsConversation)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {"10002"});
    std::weak_ptr<ChatViewController> weak;
    {
        // The strong pointer lives only in this block. Held any longer, it would keep the screen
        // alive and the weak pointer could not expire.
        auto chat = openChat("武术大讲堂");
        ASSERT_TRUE(chat);
        weak = chat;
        ASSERT_TRUE(platform::ChatClient::shared().conversationForChatter("cr1", platform::ChatType::ChatRoom));
    }
    stack()->popViewControllerAnimated(false);
    // The app keeps the screen last shown until the next one shows.
    dismissRooms();
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    // The leave call is already logged once the screen is destroyed, while the conversation may
    // vanish later and is polled for below.
    EXPECT_EQ(calls("chatroom/leave"), (std::vector<std::string>{"chatroom/leave cr1"}));
    ASSERT_TRUE(runUntil([&] {
        // The local copy makes begin and end belong to the same container.
        const auto now = platform::ChatClient::shared().conversations();
        return std::none_of(now.begin(), now.end(), [](const auto& conversation) { return conversation->chatter() == "cr1"; });
    }));
}

TEST_F(ChatroomsScreenTest, AJoinAnsweringAfterTheChatWentRemembersNothingAndLeaves)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {});
    auto list = openList();
    // Replies are held after the list has loaded, because openList waits for an answered fetch.
    // From here the join stays pending.
    service().holdRoomReplies();
    ASSERT_TRUE(tapText("武术大讲堂"));
    std::weak_ptr<platform::ViewController> chat = stack()->topViewController();
    stack()->popViewControllerAnimated(false);
    dismissRooms();
    // The screen must be gone before the reply is released; this also shows that a pending join
    // does not keep it alive.
    ASSERT_TRUE(runUntil([&] { return chat.expired(); }));
    service().releaseRoomReplies();
    // The late join did put the user in the room, so a leave call has to follow it and the
    // conversation has to go.
    ASSERT_TRUE(runUntil([&] {
        const auto now = platform::ChatClient::shared().conversations();
        return !calls("chatroom/leave").empty() &&
               std::none_of(now.begin(), now.end(), [](const auto& conversation) { return conversation->chatter() == "cr1"; });
    }));
    EXPECT_TRUE(store("10001").is_null() || store("10001").empty()) << "a gone screen remembers no room";
    EXPECT_TRUE(hints().empty());
}

TEST_F(ChatroomsScreenTest, TheRoomsChatSaysWhoComesAndGoes)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {"10002"});
    auto chat = openChat("武术大讲堂");
    ASSERT_TRUE(chat);
    service().chatroomOccupantComes("cr1", "10003");
    service().chatroomOccupantGoes("cr1", "10002");
    platform::RunLoop::main().drain();
    // The exact comparison checks the order, and that 10002, present from the start, was not
    // announced on opening.
    EXPECT_EQ(hints(), (std::vector<std::string>{"10003加入了聊天室cr1", "10002离开了聊天室cr1"}));
}

TEST_F(ChatroomsScreenTest, PutOutOfTheRoomTheChatClosesAndLeavesNothingMore)
{
    service().addChatroom(room("cr1", "武术大讲堂"), {"10002"});
    std::weak_ptr<ChatViewController> weak;
    {
        auto chat = openChat("武术大讲堂");
        ASSERT_TRUE(chat);
        weak = chat;
    }
    service().removeFromChatroom("cr2", 1);
    platform::RunLoop::main().drain();
    EXPECT_FALSE(weak.expired()) << "another room's removal changes nothing";
    service().removeFromChatroom("cr1", 1);
    // The chat closes by itself and uncovers the full list it was opened from.
    ASSERT_TRUE(runUntil([&] { return std::dynamic_pointer_cast<ChatroomListViewController>(stack()->topViewController()) != nullptr; }));
    dismissRooms();
    ASSERT_TRUE(runUntil([&] { return weak.expired(); }));
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back(), "您已被移出聊天室cr1");
    // Closing a chat normally sends a leave call, but here the service has already put the user
    // out, so none may follow.
    EXPECT_TRUE(calls("chatroom/leave").empty());
}

} // namespace
