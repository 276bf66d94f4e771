/*
 * Feeds messages into the chat service, opens the conversation list on the navigation stack and
 * reads back what its rows show. The receive helpers store a message and drain the main run loop,
 * so an open list has reacted before a test looks at it. Messages received before openList() test
 * how the list is built, and those received after it test live updates. Beside the rows, the tests
 * read the stored conversations through handles of their own, so that a change in the view alone
 * does not pass for a change in the store.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/ChatListCell.h"
#include "chat/ChatListViewController.h"
#include "chat/NSDateCategory.h"
#include "chat/RobotChatViewController.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/foundation/Log.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/Image.h"
#include "platform/ui/SearchBarTextField.h"

using platform::ChatBodyType;
using platform::ChatMessage;
using platform::ChatMessageBody;
using platform::ChatType;
using platform::Json;

namespace {

// A base timestamp in milliseconds. The tests only shift it, so the order of the rows follows from
// the offsets: kNoon - 3600'000 is one hour earlier, kNoon - 86400'000 one day earlier.
constexpr long long kNoon = 1700000000000LL;

class ConversationListTest : public SampleChatScreenTest {
protected:
    // A message from the partner (or, for a group, from 10002 in the group) at the time.
    void receive(const std::string& chatter, ChatType type, long long timestamp, std::vector<ChatMessageBody> bodies,
                 Json ext = Json())
    {
        // Builds the message as the service would get it from another user; what counts as the
        // conversation's key depends on the chat type.
        ChatMessage message;
        message.chatType = type;
        message.timestamp = timestamp;
        message.bodies = std::move(bodies);
        message.ext = std::move(ext);
        // In a one-to-one chat the sender itself identifies the conversation, so "to" stays unset.
        // For a group or a chat room the id goes into "to" and a member is the sender:
        // receive("g-1", ChatType::GroupChat, ...) gives from "10002", to "g-1".
        if (type == ChatType::Chat) {
            message.from = chatter;
        } else {
            message.from = "10002";
            message.to = chatter;
        }
        // A failed ASSERT leaves only this helper, not the calling test, which then runs on
        // without the message.
        ASSERT_TRUE(service().receiveMessage(message));
        platform::RunLoop::main().drain();
    }
    void receiveText(const std::string& chatter, long long timestamp, const std::string& text = "你好")
    {
        receive(chatter, ChatType::Chat, timestamp, {ChatMessageBody::textBody(text)});
    }
    std::shared_ptr<ChatListViewController> openList() { return open(std::make_shared<ChatListViewController>()); }
    std::shared_ptr<ChatListCell> row(ChatListViewController& list, int index)
    {
        // The table is laid out first so that its cells match the current data when one is asked
        // for. The result is null if there is no cell at the index or it is not a ChatListCell.
        list.view()->layoutIfNeeded();
        return std::dynamic_pointer_cast<ChatListCell>(list.tableView()->cellForRowAtIndexPath({0, index}));
    }
    std::vector<std::string> rowNames(ChatListViewController& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.tableView()->numberOfRowsInSection(0); ++i) {
            auto cell = row(list, i);
            // The "?" keeps one entry for each row, so a missing cell shows up at its own position
            // in a failed comparison instead of shortening the list.
            names.push_back(cell ? cell->name() : "?");
        }
        return names;
    }
    static std::string placeholderOf(const ChatListCell& cell)
    {
        return cell.placeholderImage() ? cell.placeholderImage()->name() : "(none)";
    }
    std::shared_ptr<platform::ChatConversation> conversation(const std::string& chatter, ChatType type)
    {
        // A new handle for the signed-in user 10001, not the object the list holds. Two handles
        // with the same chatter and type are expected to see the same messages and ext, which is
        // how the tests look behind the view.
        return std::make_shared<platform::ChatConversation>("10001", chatter, type);
    }
    void typeInSearch(ChatListViewController& list, const std::string& text)
    {
        // Text goes in by way of the search bar's inner field, as a finger would enter it. It is
        // added to what the field already holds, so a test that wants a new search has to delete
        // the old text first.
        auto field = platform::finger::findViewsOfType<platform::SearchBarTextField>(*list.searchBar());
        // Exactly one field must be found, since front() on an empty result would be undefined.
        ASSERT_EQ(field.size(), 1u);
        ASSERT_TRUE(platform::finger::type(*field.front(), text));
        // The order matters: first the search has to finish, then the main loop has to run what
        // the search handed to it. Draining first could leave the results table with its old rows.
        RealtimeSearchUtil::currentUtil().waitUntilIdle();
        platform::RunLoop::main().drain();
    }
};

} // namespace

// Opening the list also cleans the store: of an empty conversation, a chat room and a chat with
// one message, only the last is left, both as a row and in the client's own conversations.
TEST_F(ConversationListTest, EmptyConversationsAndChatRoomsGoWithTheirMessagesWhenTheListIsMade)
{
    // A conversation with no message in it, which is the one thing that marks it for removal.
    ASSERT_TRUE(service().addConversation("10009", ChatType::Chat, 0));
    receive("room-1", ChatType::ChatRoom, kNoon, {ChatMessageBody::textBody("大家好")});
    receiveText("10002", kNoon);

    auto list = openList();
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"10002"}));
    // Read from the client and not from the rows, because a list that merely hid the two
    // conversations would show the same names.
    std::vector<std::string> left;
    for (const auto& each : platform::ChatClient::shared().conversations())
        left.push_back(each->chatter());
    EXPECT_EQ(left, (std::vector<std::string>{"10002"}));
    EXPECT_FALSE(conversation("room-1", ChatType::ChatRoom)->latestMessage()) << "the room's messages went too";
}

// Covers sorting, digest, time, unread badge and row colours on one list, then a live reordering.
TEST_F(ConversationListTest, RowsAreNewestFirstWithTheirDigestTimeAndUnreadCount)
{
    // Two messages from one partner make a single row: the later one gives the digest and the
    // time, and both count as unread, hence the 2 expected below.
    receiveText("10002", kNoon - 3600'000, "早");
    receiveText("10002", kNoon, "[):]晚安");
    receiveText("10003", kNoon + 60'000, "新的");
    receiveText("10004", kNoon - 86400'000, "旧的");
    // The oldest conversation is marked as read before the list opens, so its row must show a
    // count of 0 while its message still gives it a place.
    conversation("10004", ChatType::Chat)->markAllMessagesAsRead(true);
    platform::RunLoop::main().drain();

    auto list = openList();
    // The latest messages lie at +60 s, 0 and minus one day, which gives 10003, 10002, 10004.
    ASSERT_EQ(rowNames(*list), (std::vector<std::string>{"10003", "10002", "10004"}));
    auto middle = row(*list, 1);
    EXPECT_EQ(middle->detailMsg(), "\U0001F60A晚安") << "codes turn into emoji";
    EXPECT_EQ(middle->time(), NSDateCategory::formattedTimeFromTimeInterval(kNoon));
    EXPECT_EQ(middle->unreadCount(), 2);
    EXPECT_EQ(row(*list, 2)->unreadCount(), 0);
    EXPECT_EQ(placeholderOf(*middle), "chatListCellHead.png");
    EXPECT_EQ(row(*list, 0)->contentView()->backgroundColor(), platform::Color::whiteColor());
    // Colours go by row index: rows 0 and 2 are even and white, row 1 is odd and grey.
    EXPECT_EQ(middle->contentView()->backgroundColor(), platform::Color::rgb255(246, 246, 246)) << "odd rows are grey";
    // The height is checked twice, as the cell class states it and as the table really uses it.
    EXPECT_EQ(ChatListCell::tableViewHeightForRowAtIndexPath(*list->tableView(), {0, 0}), 60);
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}).height(), 60);
    shot("chat-list");

    // A newer message moves its conversation up at once.
    receiveText("10004", kNoon + 120'000, "回来了");
    // 10004 was last with a message one day old; its new one at +120 s passes the +60 s of 10003,
    // and the list reorders without being reopened.
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"10004", "10003", "10002"}));
}

// Runs one message of each kind through the static digest function, without opening a list.
TEST_F(ConversationListTest, TheDigestFollowsTheLatestMessagesLastBody)
{
    ChatMessageBody image;
    image.type = ChatBodyType::Image;
    ChatMessageBody video;
    video.type = ChatBodyType::Video;
    ChatMessageBody location;
    location.type = ChatBodyType::Location;
    location.address = "天安门";
    ChatMessageBody voice;
    voice.type = ChatBodyType::Voice;
    ChatMessageBody strange;
    // A value cast into the enum to stand for a kind the digest has no text for; the result must
    // be an empty string.
    strange.type = static_cast<ChatBodyType>(9);
    // A robot menu is recognised by its ext: the flag together with an object under msgtype. The
    // title then wins over the text body. In the later case where msgtype is the plain string "x",
    // the digest falls back to the body.
    const Json menu{{"em_robot_message", true}, {"msgtype", {{"choice", {{"title", "请选择"}, {"list", {"甲", "乙"}}}}}}};
    const struct {
        const char* what;
        std::vector<ChatMessageBody> bodies;
        Json ext;
        std::string digest;
    } cases[] = {
        {"text", {ChatMessageBody::textBody("[:D] 好")}, Json(), "\U0001F603 好"},
        {"image", {image}, Json(), "[图片]"},
        {"video", {video}, Json(), "多媒体"},
        {"location", {location}, Json(), "微信信息"},
        {"voice", {voice}, Json(), "音频信息"},
        {"a kind no one knows", {strange}, Json(), ""},
        {"a robot menu", {ChatMessageBody::textBody("ignored")}, menu, "请选择"},
        {"a menu of the wrong kind", {ChatMessageBody::textBody("[:D]")}, Json{{"em_robot_message", true}, {"msgtype", "x"}}, "\U0001F603"},
        {"the last of two bodies", {image, ChatMessageBody::textBody("说明")}, Json(), "说明"},
    };
    // All the cases share one conversation, so each message has to be newer than the one before to
    // be the latest. The first gets kNoon + 1, the ninth kNoon + 9.
    long long time = kNoon;
    for (const auto& c : cases) {
        receive("10002", ChatType::Chat, ++time, c.bodies, c.ext);
        EXPECT_EQ(ChatListViewController::subTitleMessageByConversation(*conversation("10002", ChatType::Chat)), c.digest) << c.what;
    }
    // Without a latest message both functions return an empty string.
    EXPECT_EQ(ChatListViewController::subTitleMessageByConversation(*conversation("10009", ChatType::Chat)), "") << "no message";
    EXPECT_EQ(ChatListViewController::lastMessageTimeByConversation(*conversation("10009", ChatType::Chat)), "");
}

// A group's name comes from the groupSubject in the conversation's ext, else from the service's
// group list, else it is the group id. The public flag picks the placeholder image.
TEST_F(ConversationListTest, GroupsAreNamedFromTheirExtensionTheGroupListOrTheirId)
{
    service().setGroupList({{.groupId = "g-list", .groupSubject = "咏春群", .isPublic = true},
                            {.groupId = "g-private", .groupSubject = "私群", .isPublic = false}});
    // The timestamps fall from +4 to +1, so the rows stand in the order in which the groups are
    // set up here.
    receive("g-kept", ChatType::GroupChat, kNoon + 4, {ChatMessageBody::textBody("a")});
    // This name is in the ext before the list opens and the group is not in the group list, so
    // only the ext can supply it. The flag is a string on purpose, to test how it is read as a
    // boolean.
    conversation("g-kept", ChatType::GroupChat)->setExt({{"groupSubject", "太极群"}, {"isPublic", "no"}, {"other", 1}});
    receive("g-list", ChatType::GroupChat, kNoon + 3, {ChatMessageBody::textBody("b")});
    receive("g-private", ChatType::GroupChat, kNoon + 2, {ChatMessageBody::textBody("c")});
    receive("g-unknown", ChatType::GroupChat, kNoon + 1, {ChatMessageBody::textBody("d")});
    // Only the flag is given, no subject: the name falls back to the id, but the placeholder still
    // follows the flag.
    conversation("g-unknown", ChatType::GroupChat)->setExt({{"isPublic", true}});

    auto list = openList();
    ASSERT_EQ(rowNames(*list), (std::vector<std::string>{"太极群", "咏春群", "私群", "g-unknown"}));
    EXPECT_EQ(placeholderOf(*row(*list, 0)), "groupPrivateHeader") << "\"no\" reads as false";
    EXPECT_EQ(placeholderOf(*row(*list, 1)), "groupPublicHeader");
    EXPECT_EQ(placeholderOf(*row(*list, 2)), "groupPrivateHeader");
    EXPECT_EQ(placeholderOf(*row(*list, 3)), "groupPublicHeader") << "a group the list does not know";
    // Showing the list wrote the subject and flag from the group list into the conversation's ext;
    // the refresh with an empty group list further down depends on that.
    EXPECT_EQ(conversation("g-list", ChatType::GroupChat)->ext(), (Json{{"groupSubject", "咏春群"}, {"isPublic", true}}));
    EXPECT_EQ(conversation("g-kept", ChatType::GroupChat)->ext(),
              (Json{{"groupSubject", "太极群"}, {"isPublic", "no"}, {"other", 1}}))
        << "a kept name is left as it is";

    // Kept from the first showing: the list names the groups after the group list forgot them.
    service().setGroupList({});
    // With the group list now empty, the names in the middle two rows can only come from the ext
    // stored at the first showing.
    list->refreshDataSource();
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"太极群", "咏春群", "私群", "g-unknown"}));
    EXPECT_EQ(placeholderOf(*row(*list, 2)), "groupPrivateHeader");
}

// Deleting through the table's own gesture has to remove the row, the conversation and its
// messages.
TEST_F(ConversationListTest, ASwipeDeletesTheConversationWithItsMessages)
{
    receiveText("10002", kNoon);
    receiveText("10003", kNoon + 1);
    auto list = openList();
    // Row 1 is 10002, since 10003 is one millisecond newer and stands first.
    ASSERT_TRUE(platform::finger::swipeToDelete(*list->tableView(), {0, 1}));
    // The swipe only brings up the delete button; the conversation goes when that button is
    // confirmed.
    ASSERT_TRUE(platform::finger::confirmDelete(*list->tableView()));
    platform::RunLoop::main().drain();
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"10003"}));
    std::vector<std::string> left;
    for (const auto& each : platform::ChatClient::shared().conversations())
        left.push_back(each->chatter());
    EXPECT_EQ(left, (std::vector<std::string>{"10003"}));
    EXPECT_FALSE(conversation("10002", ChatType::Chat)->latestMessage());
}

// The header is switched by two entry points, networkChanged() with a state and isConnect() with a
// flag. Both must put up and take away the same view.
TEST_F(ConversationListTest, TheDisconnectionHeaderShowsWhileTheServiceIsOutOfReach)
{
    receiveText("10002", kNoon);
    auto list = openList();
    EXPECT_FALSE(list->tableView()->tableHeaderView());
    list->networkChanged(platform::ChatConnectionState::Disconnected);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->networkStateView());
    EXPECT_TRUE(shows("网络连接已断开"));
    // With the 44 point header in place the first row starts at y = 44.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 0}).y(), 44) << "the rows move below it";
    shot("chat-list-disconnected");
    list->networkChanged(platform::ChatConnectionState::Connected);
    EXPECT_FALSE(list->tableView()->tableHeaderView());
    list->isConnect(false);
    EXPECT_EQ(list->tableView()->tableHeaderView(), list->networkStateView());
    list->isConnect(true);
    EXPECT_FALSE(shows("网络连接已断开"));
}

// The search compares the text with the name a row shows, not with the user id behind it.
TEST_F(ConversationListTest, TheSearchShowsTheConversationsWhoseShownNameHoldsTheText)
{
    // The robot manager knows the robots (the robot list tells it), in any case of their names.
    RobotManager::sharedInstance().addRobotsToMemory({{"robot_kefu", "小助手"}});
    receiveText("10002", kNoon);
    receiveText("10003", kNoon + 1);
    // Differs in case from the registered "robot_kefu" and must still be shown under the robot's
    // name.
    receiveText("Robot_Kefu", kNoon + 2);
    auto list = openList();
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"小助手", "10003", "10002"}));

    // Matches 10002 and 10003 but not the robot, which gives the two results.
    typeInSearch(*list, "1000");
    auto results = list->searchController()->searchResultsTableView();
    ASSERT_TRUE(list->searchController()->isShowingResults());
    ASSERT_EQ(results->numberOfRowsInSection(0), 2);
    EXPECT_TRUE(list->searchBar()->showsCancelButton());
    shot("chat-list-search");

    // Deletes the four characters of "1000", because typing adds to the field's text.
    platform::finger::deleteBackward(*platform::finger::findViewsOfType<platform::SearchBarTextField>(*list->searchBar()).front(), 4);
    typeInSearch(*list, "助");
    // The robot's id does not contain this character, so a single hit shows that the shown name
    // was searched. The results table is the same object as before, with new rows.
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    auto robot = std::dynamic_pointer_cast<ChatListCell>(results->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(robot);
    EXPECT_EQ(robot->name(), "小助手");
    EXPECT_EQ(robot->contentView()->backgroundColor(), platform::Color::whiteColor());

    // Cancelling has to undo the whole search: the text, the button, the results table and the
    // search itself.
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(list->searchBar()->text(), "");
    EXPECT_FALSE(list->searchBar()->showsCancelButton());
    EXPECT_FALSE(list->searchController()->isShowingResults());
    EXPECT_TRUE(RealtimeSearchUtil::currentUtil().isLatestSearchStopped());
}

// Tapping a row opens a chat whose title, type and class fit the conversation; a chat opened from
// the search results differs in having no delegate.
TEST_F(ConversationListTest, AConversationOpensItsChatTitledAsTheListNamesIt)
{
    service().setRobots({{"robot_kefu", "小助手"}});
    service().setGroupList({{.groupId = "g-1", .groupSubject = "咏春群", .isPublic = false}});
    receiveText("10002", kNoon + 3);
    receiveText("robot_kefu", kNoon + 2);
    receive("g-1", ChatType::GroupChat, kNoon + 1, {ChatMessageBody::textBody("a")});
    auto list = openList();

    // The type is the number the chat reports: 0 for a one-to-one chat, 1 for a group.
    const struct {
        const char* row;
        const char* title;
        bool robot;
        int type;
    } cases[] = {
        {"10002", "10002", false, 0},  // no profile: the user name
        {"小助手", "小助手", true, 0},
        {"咏春群", "咏春群", false, 1},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(tapText(c.row)) << c.row;
        auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
        ASSERT_TRUE(chat) << c.row;
        EXPECT_EQ(chat->titStr(), c.title);
        EXPECT_EQ(chat->conversationType(), c.type);
        // Compared with the flag in both directions, so a person or a group opened in the robot
        // screen fails as well.
        EXPECT_EQ(std::dynamic_pointer_cast<RobotChatViewController>(chat) != nullptr, c.robot) << c.row;
        EXPECT_EQ(chat->delelgate(), std::static_pointer_cast<ChatViewControllerDelegate>(list));
        EXPECT_EQ(chat->outgoingMessageExt(), (c.robot ? Json{{"em_robot_message", true}} : Json())) << c.row;
        // Each round goes back to the list with the navigation bar showing, so that the next row
        // can be found and tapped.
        stack()->popViewControllerAnimated(false);
        stack()->setNavigationBarHidden(false, false);
    }
    EXPECT_EQ(list->nickNameWithChatter("10002"), "10002");
    EXPECT_FALSE(list->avatarWithChatter("10002"));

    // From the search: the shown name, and no delegate.
    typeInSearch(*list, "咏春");
    auto results = list->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    // The tap goes to the cell in the results table itself, as the list has a row with the same
    // name.
    platform::finger::tap(*results->cellForRowAtIndexPath({0, 0}));
    auto chat = std::dynamic_pointer_cast<ChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->titStr(), "咏春群");
    EXPECT_FALSE(chat->delelgate());
}

// Offline messages arrive as one batch, and a list already open must pick them up. The second half
// checks that a covered list stays as it was until it appears again.
TEST_F(ConversationListTest, OfflineMessagesAreLoggedAndListed)
{
    auto list = openList();
    EXPECT_TRUE(rowNames(*list).empty());
    ChatMessage waiting;
    waiting.from = "10003";
    waiting.bodies = {ChatMessageBody::textBody("离线时的消息")};
    ASSERT_TRUE(service().receiveOfflineMessages({waiting}));
    platform::RunLoop::main().drain();
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"10003"}));
    EXPECT_TRUE(platform::Log::capturedContains("开始接收离线消息"));
    EXPECT_TRUE(platform::Log::capturedContains("离线消息接收完毕"));

    // Off screen the list hears nothing; it rebuilds as it shows again.
    stack()->pushViewController(std::make_shared<platform::ViewController>(), false);
    receiveText("10004", kNoon - 1);
    // The message from 10004 has been received, yet the covered list still has its one old row;
    // popping the other screen brings in the second.
    EXPECT_EQ(rowNames(*list).size(), 1u);
    stack()->popViewControllerAnimated(false);
    EXPECT_EQ(rowNames(*list), (std::vector<std::string>{"10003", "10004"}));
}
