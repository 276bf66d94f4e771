/*
 * Runs the driver's text commands against the sample chat screens and checks both the screen
 * description each command returns and the state behind it. The fixture has the app launched and
 * 10001 logged in to the simulated chat service. A test may first prepare messages, conversations
 * or buddies there, then taps 跳过 before it opens a screen. Opened screens sit in navigation stacks
 * presented over one another, so many checks follow that chain from the window's root. Calls are
 * timed by advancing the clock in the test.
 */
#include "tests/chat/SampleChatScreenTest.h"

#include "app/QXDriver.h"
#include "chat/ChatListViewController.h"
#include "chat/ChatViewController.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/UserProfileViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/ChatCallManager.h"
#include "platform/services/ChatCallManagerControl.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableViewCell.h"

namespace {

// Launch, login and the helpers service(), window() and shows() come from the base class, so only
// the driver is added here.
class SampleScreensDriverTest : public SampleChatScreenTest {
protected:
    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

} // namespace

TEST_F(SampleScreensDriverTest, OpenPresentsTheNamedScreenInAStackWhoseBarShowsAndBackClosesIt)
{
    driver->run("tap 跳过");
    const std::string unknown = driver->run("open NoSuchViewController");
    // The reply to an unknown name lists the known screens in a fixed order, so adding, removing
    // or moving one changes this text.
    EXPECT_NE(unknown.find("no sample screen NoSuchViewController (known: ChatListViewController, RobotListViewController, "
                           "UserProfileViewController, UserProfileEditViewController, ContactsViewController, ApplyViewController, "
                           "AddFriendViewController, BlackListViewController, ContactSelectionViewController, GroupListViewController, "
                           "ChatroomListViewController, MainViewController, SettingsViewController, PushNotificationViewController, "
                           "EditNicknameViewController, DebugViewController, PublicGroupListViewController, "
                           "PublicGroupDetailViewController, MyChatroomListViewController, ChatroomDetailViewController, "
                           "CreateGroupViewController, ChatGroupDetailViewController)"),
              std::string::npos)
        << unknown;
    EXPECT_FALSE(window().rootViewController()->presentedViewController());

    // What follows the colon is handed to the screen, here the user whose profile is shown.
    driver->run("open UserProfileViewController:10003");
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_FALSE(stack->isNavigationBarHidden());
    auto viewer = std::dynamic_pointer_cast<UserProfileViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->username(), "10003");
    // One over the other: the next opens over the front one.
    driver->run("open ChatListViewController");
    // The chain is now root, first stack, second stack. Each back below takes off the last one, so
    // the first has to survive the first back.
    auto second = std::dynamic_pointer_cast<platform::NavigationController>(stack->presentedViewController());
    ASSERT_TRUE(second);
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatListViewController>(second->topViewController()));

    driver->run("back");
    EXPECT_FALSE(stack->presentedViewController());
    driver->run("back");
    EXPECT_FALSE(window().rootViewController()->presentedViewController());
    driver->run("open UserProfileViewController");
    auto own = std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    ASSERT_TRUE(own);
    EXPECT_EQ(std::dynamic_pointer_cast<UserProfileViewController>(own->topViewController())->username(), "10001")
        << "no id: the logged-in chat user";
}

TEST_F(SampleScreensDriverTest, TypingASearchShowsItsResultsWithTheScreenItPrints)
{
    // The received message gives the list a conversation with 10002, which the search for "1000"
    // can then match by part of its name. The queue is drained so that the message is in place
    // before the list opens.
    platform::ChatMessage message;
    message.from = "10002";
    message.bodies = {platform::ChatMessageBody::textBody("你好")};
    ASSERT_TRUE(service().receiveMessage(message));
    platform::RunLoop::main().drain();
    driver->run("tap 跳过");
    driver->run("open ChatListViewController");
    driver->run("tap 搜索");
    const std::string typed = driver->run("type 1000");
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    ASSERT_TRUE(stack);
    auto list = std::dynamic_pointer_cast<ChatListViewController>(stack->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->searchController()->resultsSource().size(), 1u) << "in before the screen was printed";
    // The description prints the conversation list's table first and the results table second.
    // Searching from the second keeps the ordinary row for 10002 from passing as a result. If no
    // table is printed, npos + 1 wraps to 0 and the second search fails as well.
    const size_t results = typed.find("TableView", typed.find("TableView") + 1);
    ASSERT_NE(results, std::string::npos) << typed;
    EXPECT_NE(typed.find("text=\"10002\"", results), std::string::npos) << "the results table shows the row";
}

TEST_F(SampleScreensDriverTest, TheSampleMainScreenOpensWithItsTabsAndItsSettingsLogOut)
{
    // The conversation is added with a count of 2, which is the number the badge must show.
    ASSERT_TRUE(service().addConversation("10002", platform::ChatType::Chat, 2));
    std::vector<bool> loginStates;
    // The callback writes to a local vector, so the observer is removed at the end of the test,
    // before that vector goes away.
    platform::NotificationCenter::defaultCenter().addObserver(this, "loginStateChange", [&](const platform::Notification& note) {
        loginStates.push_back(platform::boolObject(note));
    });
    driver->run("tap 跳过");
    const std::string opened = driver->run("open MainViewController");
    EXPECT_NE(opened.find("text=\"会话\""), std::string::npos) << opened;
    EXPECT_NE(opened.find("text=\"通讯录\""), std::string::npos);
    EXPECT_NE(opened.find("text=\"2\""), std::string::npos) << "the conversations badge";
    driver->run("tap 通讯录");
    driver->run("tap 设置");
    driver->run("tap 推送设置");
    driver->run("tap 夜间开启");
    driver->run("tap 保存");
    // The switch alone sends nothing that is counted separately: after 夜间开启 and 保存 there is
    // exactly one update, and it carries the new status.
    ASSERT_EQ(service().pushOptionsUpdates().size(), 1u);
    EXPECT_EQ(service().pushOptionsUpdates()[0].noDisturbStatus, 1);
    const std::string back = driver->run("tap 退出登录(10001)");
    // The driver answers "not within reach" when a text exists but cannot be touched. Its absence
    // shows that saving led back to the settings, with the logout button open to a tap.
    EXPECT_EQ(back.find("not within reach"), std::string::npos) << back;
    driver->run("wait 1");
    EXPECT_EQ(service().logoffs(), std::vector<bool>{true});
    // Logging out must announce the change once, with false, besides reaching the chat service.
    EXPECT_EQ(loginStates, std::vector<bool>{false});
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SampleScreensDriverTest, ABuddyBlockedInTheMainScreensContactsLeavesItsList)
{
    // A second buddy, ann, stays unblocked, so that a list that was merely emptied cannot pass for
    // one that dropped amy.
    service().setBuddies({{"amy", platform::ChatBuddy::Both, false}, {"ann", platform::ChatBuddy::Both, false}});
    driver->run("tap 跳过");
    driver->run("open MainViewController");
    const std::string contacts = driver->run("tap 通讯录");
    ASSERT_NE(contacts.find("text=\"amy\""), std::string::npos) << contacts;
    // The finger holds amy's head picture, then blocks amy from the sheet.
    auto name = platform::finger::findViewWithText(window(), "amy", platform::finger::Search::Reachable);
    ASSERT_TRUE(name);
    std::shared_ptr<platform::TableViewCell> row;
    // The search finds the view that shows the name, while the long press belongs to the head
    // picture of the same row. Climbing the superviews reaches the cell that holds both. If there
    // is none, the loop runs out at the top and the assertion below stops the test.
    for (auto up = name; up && !row; up = up->superview())
        row = std::dynamic_pointer_cast<platform::TableViewCell>(up);
    ASSERT_TRUE(row);
    ASSERT_TRUE(platform::finger::longPress(*row->imageView(), 1));
    ASSERT_TRUE(platform::finger::tapSheetButton("加入黑名单"));
    const std::string after = driver->run("wait 1");
    EXPECT_EQ(service().buddyCalls().back(), "block amy 0");
    // The list must drop amy without being reopened, since the driver only waits between the block
    // and this description.
    EXPECT_EQ(after.find("text=\"amy\""), std::string::npos) << "a blocked buddy leaves the tab's list\n" << after;
    EXPECT_NE(after.find("text=\"ann\""), std::string::npos) << after;
    AppTest::shot("main-contacts-blocked");
}

TEST_F(SampleScreensDriverTest, AnUnansweredCallEndsAtItsTimeOutAndAHangUpEndsTheNextAtOnce)
{
    std::vector<std::string> resultLines;
    platform::NotificationCenter::defaultCenter().addObserver(this, "insertCallMessage", [&](const platform::Notification& note) {
        // The notification's object is a std::any. The pointer form of any_cast gives null for
        // another type instead of throwing, and an empty message pointer is skipped too. Each line
        // joins the text and the receiver, as in "对方未接听 to 10002".
        if (const auto* message = std::any_cast<platform::ChatMessagePtr>(&note.object); message && *message)
            resultLines.push_back((*message)->firstBody()->text + " to " + (*message)->to);
    });
    auto calls = platform::ChatCallManager::shared().control();
    driver->run("tap 跳过");
    driver->run("open MainViewController");
    // The call is started by posting a notification with a JSON payload, not by tapping through a
    // contact's screen.
    const std::string calling = driver->run("post callOutWithChatter {\"chatter\":\"10002\",\"type\":0}");
    EXPECT_NE(calling.find("text=\"正在连接…\""), std::string::npos) << calling;
    AppTest::shot("call-connecting");

    // Nobody answers: the call rings for the 50 seconds it was placed with, then ends as unanswered.
    advance(49.5);
    EXPECT_TRUE(shows("正在连接…")) << "still ringing within its time-out";
    advance(0.5);
    platform::RunLoop::main().drain();
    EXPECT_FALSE(shows("正在连接…")) << "the call screen has closed";
    EXPECT_TRUE(shows("会话")) << "back on the main screen";
    EXPECT_EQ(resultLines, std::vector<std::string>{"对方未接听 to 10002"});
    EXPECT_TRUE(calls.ended().empty()) << "the service ended it; the app asked nothing";
    AppTest::shot("call-timed-out");

    // The next call, hung up at once, ends at once, and its time-out later changes nothing.
    driver->run("post callOutWithChatter {\"chatter\":\"10002\",\"type\":0}");
    ASSERT_TRUE(shows("正在连接…"));
    driver->run("tap 挂断");
    // The list was still empty after the first call timed out, so this single entry belongs to the
    // hang-up.
    ASSERT_EQ(calls.ended().size(), 1u);
    EXPECT_EQ(calls.ended().back().second, 3);
    advance(1);
    platform::RunLoop::main().drain();
    EXPECT_FALSE(shows("正在连接…"));
    EXPECT_EQ(resultLines.back(), "已取消 to 10002");
    // Sixty more seconds carry the clock past the second call's own limit of 50. A timer still
    // running would add a third line, but there are just two: one unanswered, one cancelled.
    advance(60);
    platform::RunLoop::main().drain();
    EXPECT_EQ(resultLines.size(), 2u);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SampleScreensDriverTest, BackFromAChatTheListOpenedShowsTheListUnderItsBarAgain)
{
    platform::ChatMessage message;
    message.from = "10002";
    message.bodies = {platform::ChatMessageBody::textBody("你好")};
    ASSERT_TRUE(service().receiveMessage(message));
    platform::RunLoop::main().drain();
    driver->run("tap 跳过");
    driver->run("open ChatListViewController");
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    ASSERT_TRUE(stack);
    // Gives the height at which the name 10002 lies in the window, after a fresh layout. When it
    // cannot be reached the result is -1, which fails the check against 64 instead of passing for
    // a position.
    const auto rowAt = [&] {
        window().layoutIfNeeded();
        auto row = platform::finger::findViewWithText(window(), "10002", platform::finger::Search::Reachable);
        return row ? row->convertRectToView(row->bounds(), nullptr).origin.y : -1.0;
    };
    // Measured before the chat hides the bar. Bringing the bar back must restore this same
    // position, or the list would lie shifted or covered.
    const double before = rowAt();
    ASSERT_GT(before, 64) << "the row lies under the bar";

    driver->run("tap 10002");
    ASSERT_TRUE(std::dynamic_pointer_cast<ChatViewController>(stack->topViewController()));
    EXPECT_TRUE(stack->isNavigationBarHidden()) << "the chat draws its own header";

    driver->run("back");
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatListViewController>(stack->topViewController()));
    EXPECT_FALSE(stack->isNavigationBarHidden());
    EXPECT_EQ(rowAt(), before) << "the list is back where it was, under its bar";
    // An equal position does not prove that the row can still be used, so it is tapped once more
    // and has to open the chat.
    const std::string tapped = driver->run("tap 10002");
    EXPECT_EQ(tapped.find("not within reach"), std::string::npos) << tapped;
    EXPECT_TRUE(std::dynamic_pointer_cast<ChatViewController>(stack->topViewController())) << "its row opens the chat again";
}

TEST_F(SampleScreensDriverTest, AnOpenedScreensBarShowsItsTitleAndOnItsRootAClosingButtonLikeBack)
{
    driver->run("tap 跳过");
    // Looks up the stack afresh on each call and gives null when nothing is presented. The same
    // helper therefore serves to inspect an open screen and to confirm that it has closed.
    const auto presented = [&] {
        return std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    };
    // Searches the navigation bar alone, so the same words in the screen's content do not count.
    // With no stack presented the answer is false.
    const auto barShows = [&](const std::string& text) {
        window().layoutIfNeeded();
        auto stack = presented();
        return stack && platform::finger::findViewWithText(*stack->navigationBar(), text, platform::finger::Search::Reachable);
    };
    struct Case {
        const char* name;
        const char* title;
        bool closes; // else the screen keeps its own left item
    };
    const Case cases[] = {
        // The conversations and the contacts show the title of their tab on the sample main screen.
        {"ChatListViewController", "会话", true},
        {"ContactsViewController", "通讯录", true},
        {"SettingsViewController", "设置", true},
        {"RobotListViewController", "机器人列表", false},
    };
    for (const auto& c : cases) {
        driver->run(std::string("open ") + c.name);
        // Each round has to end with its stack closed, or the next screen would open over it and
        // presented() would still give the old one.
        auto stack = presented();
        ASSERT_TRUE(stack) << c.name;
        EXPECT_EQ(stack->navigationBar()->titleLabel()->text(), c.title) << c.name;
        EXPECT_TRUE(barShows(c.title)) << c.name;
        if (!c.closes) {
            EXPECT_FALSE(barShows("关闭")) << c.name << " keeps its own item on the left";
            // Which, with nothing to go back to, closes the stack.
            auto own = stack->topViewController()->navigationItem().leftBarButtonItem;
            ASSERT_TRUE(own && own->customView()) << c.name;
            // The item is a custom view, so the tap goes to that view directly and not through a
            // text.
            platform::finger::tap(*own->customView());
            EXPECT_FALSE(presented()) << c.name << " closed by its own back button";
            continue;
        }
        const std::string tapped = driver->run("tap 关闭");
        // The driver answers "nothing shows" when it finds no view with the text, so this tells a
        // missing button from one that fails to close the screen.
        EXPECT_EQ(tapped.find("nothing shows"), std::string::npos) << tapped;
        EXPECT_FALSE(presented()) << c.name << " closed by a tap on 关闭";
    }
    EXPECT_FALSE(presented());

    // A screen pushed on the root goes back with the bar's back button; the root keeps 关闭.
    driver->run("open SettingsViewController");
    driver->run("tap 推送设置");
    ASSERT_TRUE(presented());
    // Both screens share one stack, the settings below and the pushed screen on top. 关闭 belongs to
    // the root alone, so it gives way to 返回 here.
    EXPECT_EQ(presented()->viewControllers().size(), 2u);
    EXPECT_FALSE(barShows("关闭"));
    driver->run("tap 返回");
    // Going back pops one screen and keeps the stack presented. Only 关闭 on the root takes the
    // whole stack away.
    EXPECT_EQ(presented()->viewControllers().size(), 1u);
    EXPECT_TRUE(barShows("关闭"));
    driver->run("tap 关闭");
    EXPECT_FALSE(presented());
}
