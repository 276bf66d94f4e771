/*
 * Walks through public groups and chat rooms in the launched app: paging, searching and joining a
 * group, then entering and leaving a room and reading its details. Driver commands do the
 * touching, and waits on the screens' data or the chat client's state tell when an answer has
 * arrived, so each step starts from a settled screen. The group list pointer is held so that the
 * return to it can be recognised, while the room list and chat pointers are released before those
 * screens are closed.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginSession.h"
#include "app/QXDriver.h"
#include "chat/ChatViewController.h"
#include "chat/contacts/ChatroomDetailViewController.h"
#include "chat/contacts/ChatroomListViewController.h"
#include "chat/contacts/PublicGroupDetailViewController.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"

#include <algorithm>

using platform::Json;

namespace {

// The README's public groups and chat rooms walk: the launched app, logged in as the person,
// against the sample server's relay, driven by the driver's commands.
class RoomsWalkTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launchPersonOnRelay();
        // The chat login finishes some time after launch, so no test body starts before a session
        // token exists.
        ASSERT_TRUE(runUntil([] { return !platform::ChatClient::shared().sessionToken().empty(); }));
    }
    // Climbs from the root over each presented controller to the last one, then takes the top of
    // its stack if it is a navigation controller. The result changes with every open, push or
    // back, so it has to be asked for again after each of them.
    std::shared_ptr<platform::ViewController> front()
    {
        auto screen = delegate->window()->rootViewController();
        while (screen->presentedViewController())
            screen = screen->presentedViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen);
        return stack ? stack->topViewController() : screen;
    }

    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

TEST_F(RoomsWalkTest, ThePublicGroupsPageToTheirEndAnOpenGroupIsJoinedAndARoomsChatJoinsAndLeaves)
{
    driver->run("open PublicGroupListViewController");
    auto list = std::dynamic_pointer_cast<PublicGroupListViewController>(front());
    ASSERT_TRUE(list);
    // The 60 groups come in pages: 50 at first, then 10 more after a scroll. The next scroll finds
    // nothing further, and the list says so.
    ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 50; }));
    driver->run("scroll 3000");
    ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 60; }));
    const std::string end = driver->run("scroll 3000");
    EXPECT_NE(end.find("text=\"没有更多了\""), std::string::npos) << end;

    driver->run("tap 搜索");
    driver->run("type pg03");
    driver->run("return");
    driver->run("tap 八极交流群");
    auto details = std::dynamic_pointer_cast<PublicGroupDetailViewController>(front());
    ASSERT_TRUE(details);
    // The join button is not enabled until the group's details are ready, so the tap on 加入 waits
    // for it.
    ASSERT_TRUE(runUntil([&] { return details->footerButton()->isEnabled(); }));
    driver->run("tap 加入");
    // A successful join closes the details by itself. Comparing pointers shows that the very list
    // opened before is in front again, not a new one.
    ASSERT_TRUE(runUntil([&] { return front() == list; }));
    const auto mine = platform::ChatClient::shared().groupList();
    EXPECT_TRUE(std::any_of(mine.begin(), mine.end(), [](const platform::ChatGroup& group) { return group.groupId == "pg03"; }));
    driver->run("back");

    driver->run("open ChatroomListViewController");
    auto rooms = std::dynamic_pointer_cast<ChatroomListViewController>(front());
    ASSERT_TRUE(rooms);
    ASSERT_TRUE(runUntil([&] { return rooms->dataSource().size() == 2; }));
    rooms.reset();
    driver->run("wait 1");
    driver->run("tap 咏春闲聊室");
    auto chat = std::dynamic_pointer_cast<ChatViewController>(front());
    ASSERT_TRUE(chat);
    // Opening the chat joins the room in the background. The join has gone through once cr2
    // appears in the defaults entry whose key ends in the person's id, 10001.
    ASSERT_TRUE(runUntil([] {
        auto kept = platform::UserDefaults::standardUserDefaults().objectForKey("OnceJoinedChatrooms_10001");
        return kept && kept->contains("cr2");
    }));
    // A pointer held here would keep the chat screen alive after the back commands have closed it.
    chat.reset();
    driver->run("back");
    driver->run("back");
    // Closed, the chat leaves the room and then drops its conversation.
    ASSERT_TRUE(runUntil([] {
        const auto conversations = platform::ChatClient::shared().conversations();
        return std::none_of(conversations.begin(), conversations.end(), [](const auto& conversation) { return conversation->chatter() == "cr2"; });
    }));

    driver->run("open ChatroomDetailViewController:cr2");
    auto room = std::dynamic_pointer_cast<ChatroomDetailViewController>(front());
    ASSERT_TRUE(room);
    // The occupants are an optional without a value until the room's details arrive, so the
    // dereference below depends on this wait.
    ASSERT_TRUE(runUntil([&] { return room->occupants().has_value(); }));
    EXPECT_EQ(*room->occupants(), (std::vector<std::string>{"10003", "10004", "10005", "10006", "10007"}));
    const std::string shown = driver->run("wait 1");
    EXPECT_NE(shown.find("text=\"5 / 200\""), std::string::npos) << shown;
}

} // namespace
