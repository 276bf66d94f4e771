#include "tests/chat/SampleChatScreenTest.h"

#include "app/QXDriver.h"
#include "chat/ChatListViewController.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/UserProfileViewController.h"

namespace {

class SampleScreensDriverTest : public SampleChatScreenTest {
protected:
    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

} // namespace

TEST_F(SampleScreensDriverTest, OpenPresentsTheNamedScreenInAStackWhoseBarShowsAndBackClosesIt)
{
    driver->run("tap 跳过");
    const std::string unknown = driver->run("open NoSuchViewController");
    EXPECT_NE(unknown.find("no sample screen NoSuchViewController (known: ChatListViewController, RobotListViewController, "
                           "UserProfileViewController, UserProfileEditViewController, ContactsViewController, ApplyViewController, "
                           "AddFriendViewController, BlackListViewController, ContactSelectionViewController, GroupListViewController, "
                           "ChatroomListViewController)"),
              std::string::npos)
        << unknown;
    EXPECT_FALSE(window().rootViewController()->presentedViewController());

    driver->run("open UserProfileViewController:10003");
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(window().rootViewController()->presentedViewController());
    ASSERT_TRUE(stack);
    EXPECT_FALSE(stack->isNavigationBarHidden());
    auto viewer = std::dynamic_pointer_cast<UserProfileViewController>(stack->topViewController());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->username(), "10003");
    // One over the other: the next opens over the front one.
    driver->run("open ChatListViewController");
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
    const size_t results = typed.find("TableView", typed.find("TableView") + 1);
    ASSERT_NE(results, std::string::npos) << typed;
    EXPECT_NE(typed.find("text=\"10002\"", results), std::string::npos) << "the results table shows the row";
}
