/*
 * Feeds the chat screen the events that group details, a call screen, the chat service and a robot
 * would send, and checks how it reacts. They come in as posts to the notification center, as
 * messages and group events from the test's control, or as direct calls on the screen. Often
 * several chats are open at once, because a post is heard by them all and only the right one may
 * act. Most checks look at two places that have to agree: the stored conversation and the rows the
 * screen builds from it.
 */
#include "tests/chat/ChatScreenFixture.h"
#include "tests/support/VoiceWaves.h"

#include "app/QXDriver.h"
#include "chat/DIRadedChatTextBubbleView.h"
#include "chat/IMCDDeviceManager.h"
#include "chat/IMRotbotChatViewCell.h"
#include "chat/RobotChatViewController.h"
#include "chat/contacts/ChatGroupDetailViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"

namespace {

// The chat screen's paths for groups, calls and robots, which no screen of the app opens: the
// test opens the chats itself and plays the group details, the call screen and the service.
class ChatGroupAndCallPathsTest : public ChatScreenTest {
protected:
    // The group is named as the conversation while the partner stays the sender, so the message is
    // filed under the group and not in the one-to-one chat with the partner.
    static void receiveInGroup(const std::string& group, const std::string& text)
    {
        platform::ChatMessage message;
        message.from = kPartner;
        message.groupSenderName = kPartner;
        message.conversationChatter = group;
        message.chatType = platform::ChatType::GroupChat;
        message.bodies = {platform::ChatMessageBody::textBody(text)};
        ASSERT_TRUE(control().receiveMessage(std::move(message)));
    }
    // Makes the pushed screen the fixture's current chat. The layout pass gives its views their
    // frames before a test looks for cells or taps them.
    std::shared_ptr<ChatViewController> push(std::shared_ptr<ChatViewController> screen)
    {
        chat = std::move(screen);
        stack(0)->pushViewController(chat, false);
        settle();
        delegate->window()->layoutIfNeeded();
        return chat;
    }
    std::shared_ptr<ChatViewController> openGroup(const std::string& group)
    {
        return push(ChatViewController::initWithChatterConversationType(group, 1));
    }
    static size_t stored(const ChatViewController& screen)
    {
        // A chat without a conversation counts as empty. The time asked for lies just past now, so
        // a message stamped in this same millisecond is counted; the count stops at 100.
        return screen.conversation() ? screen.conversation()->loadNumbersOfMessages(100, nowMs() + 1).size() : 0;
    }
    // The hidden items of the platform's bar, pressed as their action would be: no finger reaches
    // them behind the app's own header.
    static void pressHiddenRightItem(ChatViewController& screen)
    {
        // What the item does depends on the chat: a one-to-one chat asks whether to clear its
        // messages, a group's chat opens the group's details.
        auto item = screen.navigationItem().rightBarButtonItem;
        ASSERT_TRUE(item && item->customView());
        std::static_pointer_cast<platform::Button>(item->customView())->sendActionsForControlEvents(platform::TouchUpInside);
    }
};

TEST_F(ChatGroupAndCallPathsTest, AGroupsChatEmptiesOnlyWhenItsOwnGroupIsClearedAndSaysSo)
{
    receiveInGroup("g1", "大家好");
    receiveInGroup("g1", "明天练拳");
    receive("你好");
    settle();
    // This is a one-to-one chat although its last argument is 1; only in
    // initWithChatterConversationType does a 1 in that place make a group's chat.
    auto person = push(ChatViewController::withPartner(kPartner, "李师傅", kPartnerHead, 1));
    auto group = openGroup("g1");
    ASSERT_EQ(stored(*group), 2u);
    ASSERT_FALSE(group->dataSource().empty());
    struct Case {
        const char* what;
        std::any object;
        bool cleared;
    };
    // The one case that clears comes last, since the others need rows that are still there. The
    // ids are put in as std::string because std::any keeps the exact type, and a bare literal
    // would go in as a pointer to characters.
    const Case cases[] = {
        {"another group", std::string("g2"), false},
        {"no group named", std::any(), false},
        {"the person's id, which is no group", std::string(kPartner), false},
        {"its own group", std::string("g1"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both open chats hear the post, so the hints are counted before and after: one more when
        // the group clears, none otherwise.
        const size_t hintsBefore = hints().size();
        platform::NotificationCenter::defaultCenter().post("RemoveAllMessages", c.object);
        settle();
        if (c.cleared)
            AppTest::shot("chat-group-cleared");
        EXPECT_EQ(group->dataSource().empty(), c.cleared);
        EXPECT_EQ(stored(*group) == 0, c.cleared);
        EXPECT_EQ(stored(*person), 1u) << "a one-to-one chat is never cleared by a group's details";
        EXPECT_FALSE(person->dataSource().empty());
        if (c.cleared) {
            ASSERT_EQ(hints().size(), hintsBefore + 1);
            EXPECT_EQ(hints().back(), "没有消息");
            EXPECT_TRUE(group->messages().empty());
        } else {
            EXPECT_EQ(hints().size(), hintsBefore) << "an untouched chat says nothing";
        }
    }
    // Cleared, the next message starts with its own time row again.
    receiveInGroup("g1", "又来了");
    settle();
    // Two rows for one message: the time and the text. Had the chat kept the time of the cleared
    // messages, the new one would follow too closely to get a time row.
    ASSERT_EQ(group->dataSource().size(), 2u);
    EXPECT_TRUE(std::holds_alternative<std::string>(group->dataSource()[0]));
}

TEST_F(ChatGroupAndCallPathsTest, TheDriversPostReachesTheGroupsChatWithItsJsonAsTheObject)
{
    receiveInGroup("g1", "大家好");
    settle();
    auto group = openGroup("g1");
    ASSERT_FALSE(group->dataSource().empty());
    auto driver = std::make_shared<QXDriver>();
    // The driver reads the object as JSON, so a string needs its quotes; without them nothing is
    // posted and the chat keeps its rows.
    EXPECT_NE(driver->run("post RemoveAllMessages g1").find("no JSON"), std::string::npos) << "a bare word is no JSON";
    EXPECT_FALSE(group->dataSource().empty());
    driver->run("post RemoveAllMessages \"g2\"");
    EXPECT_FALSE(group->dataSource().empty());
    // The id arrives wrapped in Json here, while the test above posts a plain std::string. The
    // chat has to read its group's id from either.
    driver->run("post RemoveAllMessages \"g1\"");
    EXPECT_TRUE(group->dataSource().empty());
    EXPECT_EQ(stored(*group), 0u);
}

TEST_F(ChatGroupAndCallPathsTest, TheHiddenClearItemAsksFirstAndClearsOnlyOnItsOkButton)
{
    open();
    pressHiddenRightItem(*chat);
    // With an empty chat the item goes straight to the hint, the same one that follows a clearing.
    EXPECT_TRUE(platform::AlertView::visibleAlerts().empty()) << "nothing to clear: no question";
    ASSERT_FALSE(hints().empty());
    EXPECT_EQ(hints().back(), "没有消息");

    receive("第一条");
    receive("第二条");
    settle();
    ASSERT_EQ(stored(*chat), 2u);
    pressHiddenRightItem(*chat);
    ASSERT_EQ(platform::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->title(), "提示");
    EXPECT_EQ(platform::AlertView::visibleAlerts()[0]->message(), "确定删除所有消息吗？");
    AppTest::shot("chat-clear-ask");
    ASSERT_TRUE(platform::finger::tapAlertButton("取消"));
    settle();
    // The store and the rows are both checked, since either could be emptied without the other.
    EXPECT_EQ(stored(*chat), 2u);
    EXPECT_FALSE(chat->dataSource().empty());

    pressHiddenRightItem(*chat);
    ASSERT_TRUE(platform::finger::tapAlertButton("确定"));
    settle();
    EXPECT_EQ(stored(*chat), 0u);
    EXPECT_TRUE(chat->dataSource().empty());
    // The table is asked as well: emptying the data source without a reload would leave old rows
    // on the screen.
    EXPECT_EQ(chat->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ChatGroupAndCallPathsTest, AGroupsChatClosesWhenTheUserIsOutOfTheGroupOrItsDetailsSaySo)
{
    const auto root = stack(0)->viewControllers().front();
    struct Case {
        const char* what;
        std::function<void()> out;
    };
    // The service's event names the group that ended, while the post from the details names none
    // and still closes the chat.
    const Case cases[] = {
        {"dissolved by the service", [] { control().leaveGroup({.groupId = "g1", .groupSubject = "咏春群"}, 1); }},
        {"left from its details", [] { platform::NotificationCenter::defaultCenter().post("ExitGroup"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opened anew for each case, because the case before has closed everything down to the
        // root.
        auto group = openGroup("g1");
        pressHiddenRightItem(*group);
        settle();
        auto details = std::dynamic_pointer_cast<ChatGroupDetailViewController>(top(0));
        ASSERT_NE(details, nullptr) << "the hidden details item opens the group's details";
        EXPECT_EQ(details->groupId(), "g1");

        // The chat under the details hears this event too and has to compare the id before it
        // closes.
        control().leaveGroup({.groupId = "g2", .groupSubject = "别的群"}, 1);
        settle();
        EXPECT_EQ(top(0), details) << "another group's end changes nothing";

        c.out();
        settle();
        // Both the details and the chat below them must go, so the root is not only on top but
        // alone.
        EXPECT_EQ(top(0), root);
        EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
    }

    // A one-to-one chat with the same id is no group's chat.
    auto person = push(ChatViewController::initWithChatterConversationType("g1", 0));
    control().leaveGroup({.groupId = "g1", .groupSubject = "咏春群"}, 1);
    settle();
    // The id matches and only the kind of chat differs, so a check of the id alone would have
    // closed this screen.
    EXPECT_EQ(top(0), person);
}

// Three chats are open when the result is posted: one with another person, a group that bears the
// partner's id, and the partner's own. Only the last fits in both id and kind.
TEST_F(ChatGroupAndCallPathsTest, ACallsResultJoinsOnlyTheChatOfItsOwnConversation)
{
    auto other = push(ChatViewController::withPartner("10003", "王教练", kPartnerHead, 1));
    auto group = openGroup(kPartner);
    auto partner = push(ChatViewController::withPartner(kPartner, "李师傅", kPartnerHead, 1));
    // What the call screen posts as a call with the partner ends.
    auto result = platform::ChatMessage::create(kPartner, {platform::ChatMessageBody::textBody("通话时长 00:12")});
    // Wrapped as ChatMessagePtr by name, since the object can only be taken out as the type that
    // was put in.
    platform::NotificationCenter::defaultCenter().post("insertCallMessage", platform::ChatMessagePtr(result));
    // An object of another type has to be passed over without an error and without a row.
    platform::NotificationCenter::defaultCenter().post("insertCallMessage", std::string("not a message"));
    settle();
    EXPECT_EQ(rows().back(), "me:通话时长 00:12");
    // Exactly one: the message is stored once, although three open chats heard the post.
    EXPECT_EQ(stored(*partner), 1u);
    EXPECT_TRUE(other->dataSource().empty());
    EXPECT_EQ(stored(*other), 0u);
    EXPECT_TRUE(group->dataSource().empty()) << "a group of the same id is not the call's conversation";
}

TEST_F(ChatGroupAndCallPathsTest, ACallBeingPlacedCoversTheChatAndAClosingCallScreenUncoversIt)
{
    open();
    auto& center = platform::NotificationCenter::defaultCenter();
    // From here the chat counts as covered although it is still the top screen, so a message that
    // arrives stays unread.
    center.post("callOutWithChatter", platform::Json{{"chatter", kPartner}, {"type", 0}});
    EXPECT_TRUE(chat->isInvisible());
    receive("打不通？");
    settle();
    EXPECT_EQ(unread(), 1) << "covered by the call, nothing is read";
    center.post("callControllerClose");
    settle();
    EXPECT_FALSE(chat->isInvisible());
    EXPECT_EQ(unread(), 0);
    // The acknowledgement for the waiting message goes out once the chat is uncovered, and only
    // once.
    EXPECT_EQ(control().readAcks().size(), 1u);
}

TEST_F(ChatGroupAndCallPathsTest, ACallThatChangesForReasonNoneStopsTheVoiceThatPlays)
{
    open();
    // A voice of four seconds from the partner, its WAV beside the AMR path the body names.
    const std::string wav = home() + "/v.wav";
    // 8000 samples for each second make 32000 samples for four seconds.
    ASSERT_TRUE(platform::FileManager::writeFile(wav, wavBytes(toneSamples(8000 * 4))));
    platform::ChatMessageBody voice;
    voice.type = platform::ChatBodyType::Voice;
    voice.localPath = home() + "/v.amr";
    voice.duration = 4;
    voice.downloadStatus = platform::ChatDownloadState::Successed;
    receiveBody(voice);
    settle();
    // The voice is the last row; a time row stands before it, so its index is taken from the size.
    const int row = static_cast<int>(chat->dataSource().size()) - 1;
    auto shown = cell(row);
    ASSERT_TRUE(shown);
    platform::finger::tap(*shown->bubbleView());
    // Half a second into four, so the voice cannot have ended by itself when the checks below find
    // it stopped.
    advance(0.5);
    settle();
    ASSERT_TRUE(IMCDDeviceManager::sharedInstance().isPlaying());
    auto model = std::get<std::shared_ptr<MessageModel>>(chat->dataSource()[row]);
    ASSERT_TRUE(model->isPlaying);

    auto session = std::make_shared<platform::ChatCallSession>();
    chat->callSessionStatusChanged(session, 3, std::nullopt);
    settle();
    EXPECT_TRUE(IMCDDeviceManager::sharedInstance().isPlaying()) << "only reason 0 stops it";

    // Stopping has to reach the player, the proximity sensor, the screen's own flag and the row's
    // model; each is checked, as any could be left behind.
    chat->callSessionStatusChanged(session, 0, std::nullopt);
    settle();
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isPlaying());
    EXPECT_FALSE(IMCDDeviceManager::sharedInstance().isProximitySensorEnabled());
    EXPECT_FALSE(chat->isPlayingAudio());
    EXPECT_FALSE(model->isPlaying) << "the row no longer shows it playing";
}

// Shows a robot's menu, taps one of its entries and checks the message that goes out: the entry's
// text, marked as a robot message.
TEST_F(ChatGroupAndCallPathsTest, ARobotsMenuEntryTappedGoesOutAsARobotText)
{
    auto robot = RobotChatViewController::initWithChatterConversationType(kPartner, 0);
    // Set before the push and different from the robot's picture, so that a row which took the
    // opener's head would be noticed.
    robot->setHeadUrl("http://127.0.0.1:9/opener.png");
    push(robot);
    platform::ChatMessage menu;
    menu.from = kPartner;
    menu.conversationChatter = kPartner;
    menu.bodies = {platform::ChatMessageBody::textBody("菜单")};
    menu.ext = {{"em_robot_message", true}, {"msgtype", {{"choice", {{"title", "学太极拳吗"}, {"list", {"太极拳", "咏春拳"}}}}}}};
    ASSERT_TRUE(control().receiveMessage(std::move(menu)));
    settle();
    // A time row and the menu, which is why the menu's cell is number 1.
    ASSERT_EQ(robot->dataSource().size(), 2u);
    auto row = cell<IMRotbotChatViewCell>(1);
    ASSERT_NE(row, nullptr);
    auto bubble = std::dynamic_pointer_cast<DIRadedChatTextBubbleView>(row->bubbleView());
    ASSERT_NE(bubble, nullptr);
    EXPECT_NE(row->messageModel()->headImageURL, "http://127.0.0.1:9/opener.png") << "a robot row keeps its own head";
    AppTest::shot("chat-robot-menu");

    // "咏春拳" is the menu's third line; a received bubble's text starts 13 points in, 8 down.
    const double line = 17;
    // The menu's title is the first line and the two entries follow. With lines of 17 points the
    // third runs from 8 + 34 = 42 to 59, and its middle is 50.5; across, 13 + 14 + 5 = 32 lies
    // inside the text. The null view turns the point into window coordinates, which the tap needs.
    const auto at = bubble->convertPointToView({13 + 14 + 5, 8 + 2 * line + line / 2}, nullptr);
    platform::finger::tapAt(*delegate->window(), at);
    settle();
    auto sent = robot->conversation()->latestMessage();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->firstBody()->text, "咏春拳");
    // Only the robot mark goes along; the menu's own content is not sent back.
    EXPECT_EQ(sent->ext, (platform::Json{{"em_robot_message", true}}));
    EXPECT_EQ(rows().back(), "me:咏春拳");
    // The sent row is drawn by the robot cell too, not only the menu that was received.
    EXPECT_NE(cell<IMRotbotChatViewCell>(static_cast<int>(robot->dataSource().size()) - 1), nullptr);
}

} // namespace
