/*
 * Drives the launched app through group chat with the driver's text commands and checks the
 * outcome on the screens, in the chat client and on the relay. The fixture launches the logged-in
 * app and waits for its buddy list; the one test then joins a public group, creates a group with
 * the coach in it and opens the details of g1. The steps build on one another, so the counts and
 * positions checked later hold only after the earlier steps have run. Server replies arrive while
 * the main loop runs, so changes that depend on them are awaited with runUntil.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginSession.h"
#include "app/QXDriver.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/ChatGroupDetailViewController.h"
#include "chat/contacts/CreateGroupViewController.h"
#include "chat/contacts/GroupListViewController.h"
#include "chat/contacts/PublicGroupDetailViewController.h"
#include "chat/contacts/PublicGroupListViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatProfiles.h"

#include <algorithm>

using platform::Json;

namespace {

// The README's groups walk: the launched app, logged in as the person, against the sample
// server's relay, driven by the driver's commands; the coach looks from a second client.
class GroupsWalkTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launchPersonOnRelay();
        // A filled buddy list shows that the chat login has gone through and its first data has
        // arrived. Without this wait the test could open screens before the client has anything to
        // show.
        ASSERT_TRUE(runUntil([] { return !platform::ChatClient::shared().buddyList().empty(); }));
    }
    void TearDown() override
    {
        // The profile store is a singleton that outlives the test, so its profiles are cleared
        // while the app's environment still stands, before the base class takes that down.
        UserProfileManager::sharedInstance().clearProfileStore();
        LaunchedAppTest::TearDown();
    }
    // Finds the screen the person would see: it follows presented screens from the window's root
    // to the last one, then takes the top of the stack if that screen is a navigation controller.
    // A presented screen without a stack is returned as it is.
    std::shared_ptr<platform::ViewController> front()
    {
        auto screen = delegate->window()->rootViewController();
        while (screen->presentedViewController())
            screen = screen->presentedViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen);
        return stack ? stack->topViewController() : screen;
    }
    // The coach's groups as the coach's own client asks the relay for them.
    std::vector<std::string> coachsGroupSubjects()
    {
        // Three requests in a chain: the app login gives an access token, the chat login trades it
        // for a session token, and that token asks for the groups. The app's own client and
        // session take no part, so the result shows what the relay holds for the coach.
        const Json app = server().get("/wapi/login/token", {{"phoneNum", "86-13800000002"}, {"passWord", "coach123"}, {"type", "1"}});
        const std::string accessToken = platform::stringValue(platform::valueForKey(platform::valueForKey(app, "data"), "accessToken"));
        const Json login = server().post("/chat/login",
                                         SampleServerHarness::queryText({{"username", "10002"}, {"passWord", platform::md5Hex("10002")},
                                                                         {"accessToken", accessToken}}),
                                         "application/x-www-form-urlencoded");
        const std::string token = platform::stringValue(platform::valueForKey(login, "token"));
        const Json mine = server().post("/chat/groups/mine", SampleServerHarness::queryText({{"token", token}}),
                                        "application/x-www-form-urlencoded");
        std::vector<std::string> subjects;
        for (const Json& group : platform::valueForKey(mine, "groups"))
            subjects.push_back(platform::stringValue(platform::valueForKey(group, "groupSubject")));
        return subjects;
    }

    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

TEST_F(GroupsWalkTest, AnOpenGroupIsJoinedFromTheListAGroupIsCreatedForTheCoachAndG1sDetailsShow)
{
    driver->run("open GroupListViewController");
    auto list = std::dynamic_pointer_cast<GroupListViewController>(front());
    ASSERT_TRUE(list);
    ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 1; })) << "g1, fetched at the login";
    driver->run("tap 加入公开群");
    auto publicList = std::dynamic_pointer_cast<PublicGroupListViewController>(front());
    ASSERT_TRUE(publicList);
    // The list arrives in pages: 50 rows first, and the scroll towards the end brings 10 more,
    // which makes 60. The first page has to be in before the scroll, or there would be nothing to
    // scroll past.
    ASSERT_TRUE(runUntil([&] { return publicList->dataSource().size() == 50; }));
    driver->run("scroll 3000");
    ASSERT_TRUE(runUntil([&] { return publicList->dataSource().size() == 60; }));
    // A driver command returns a text description of the screen, so what is shown can be checked
    // by searching that text for a label.
    const std::string end = driver->run("wait 1");
    EXPECT_NE(end.find("text=\"没有更多了\""), std::string::npos) << end;
    driver->run("tap 泰拳同好会");
    auto groupDetails = std::dynamic_pointer_cast<PublicGroupDetailViewController>(front());
    ASSERT_TRUE(groupDetails);
    // The join button is enabled only after the details have loaded, so a tap sent earlier would
    // not count.
    ASSERT_TRUE(runUntil([&] { return groupDetails->footerButton()->isEnabled(); }));
    // Gives up the test's own shared pointer, so that it does not keep the details screen alive
    // once joining has taken it off the stack.
    groupDetails.reset();
    driver->run("tap 加入");
    ASSERT_TRUE(runUntil([&] { return front() == publicList; })) << "back in the list";
    driver->run("back");
    ASSERT_EQ(front(), list);
    ASSERT_TRUE(runUntil([&] { return list->dataSource().size() == 2; }));
    // The joined group comes after g1, so it sits at index 1 of the two.
    EXPECT_EQ(list->dataSource()[1].groupId, "pg51");

    driver->run("open ContactsViewController");
    // The profiles it asked for come from the server's thread.
    ASSERT_TRUE(runUntil([] { return UserProfileManager::sharedInstance().getUserProfileByUsername("10002") != nullptr; }));
    driver->run("wait 1");
    driver->run("back");
    driver->run("open CreateGroupViewController");
    ASSERT_TRUE(std::dynamic_pointer_cast<CreateGroupViewController>(front()));
    driver->run("tap 群组名称");
    driver->run("type 练拳群");
    driver->run("tap 添加成员");
    driver->run("wait 1");
    // The button's title counts the ticked members: one tick turns it into 完成(1). The next tap
    // finds the button by that whole title, so another number of members needs another command.
    const std::string ticked = driver->run("tap 李师傅");
    EXPECT_NE(ticked.find("title=\"完成(1)\""), std::string::npos) << ticked;
    driver->run("tap 完成(1)");
    // Waits on the client's group list and not on the screen, since the group exists for the
    // client only once the server has answered.
    ASSERT_TRUE(runUntil([] {
        const auto mine = platform::ChatClient::shared().groupList();
        return std::any_of(mine.begin(), mine.end(), [](const platform::ChatGroup& group) { return group.groupSubject == "练拳群"; });
    }));
    const std::string created = driver->run("wait 1");
    EXPECT_NE(created.find("创建群组成功"), std::string::npos) << created;
    driver->run("back");
    const auto coachs = coachsGroupSubjects();
    ASSERT_FALSE(coachs.empty());
    EXPECT_EQ(coachs.back(), "练拳群") << "the coach's list ends with it";

    driver->run("open ChatGroupDetailViewController:g1");
    auto details = std::dynamic_pointer_cast<ChatGroupDetailViewController>(front());
    ASSERT_TRUE(details);
    ASSERT_TRUE(runUntil([&] { return details->dataSource().size() == 3; }));
    const std::string shown = driver->run("wait 1");
    EXPECT_NE(shown.find("image=group_participant_add"), std::string::npos) << shown;
    // Section 0 has five rows for a plain member, and the ban list is not one of them.
    EXPECT_EQ(details->tableView()->numberOfRowsInSection(0), 5);
    EXPECT_EQ(shown.find("群组黑名单"), std::string::npos) << "no ban row for a member";
    EXPECT_NE(shown.find("text=\"3 / 200\""), std::string::npos) << shown;
}

} // namespace
