/*
 * Walks through the contacts of the launched app against the sample server, using the driver's
 * text commands in place of direct calls to the screens. Each command returns a text that
 * describes what is on screen, and the tests search it for the names that should or should not be
 * there. Lists and profiles arrive from the server at their own pace, so the tests wait with
 * runUntil for the data before they open the screen that shows it. One test follows a request out
 * to the relay and looks at the blacklist; the other has a second user accept the request.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginSession.h"
#include "app/QXDriver.h"
#include "chat/ChatViewController.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/ApplyViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/ChatClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleChat.h"
#include "tools/sampleserver/SampleChatProfiles.h"

using platform::Json;

namespace {

// The README's contacts walk: the launched app, logged in as the person, against the sample
// server's relay and chat profiles, driven by the driver's commands.
class ContactsWalkTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        launchPersonOnRelay();
        // The buddy list arrives after the login, so each test waits for it here. If it does not
        // come, the fatal assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(runUntil([] { return !platform::ChatClient::shared().buddyList().empty(); }));
    }
    void TearDown() override
    {
        // These two are shared by the whole process, so they are emptied here while the launched
        // app is still up.
        ApplyViewController::resetForTesting();
        UserProfileManager::sharedInstance().clearProfileStore();
        LaunchedAppTest::TearDown();
    }
    // Finds the screen the user sees: first along the chain of presented screens to the last one,
    // then to the top of its navigation stack if it has one.
    std::shared_ptr<platform::ViewController> front()
    {
        auto screen = delegate->window()->rootViewController();
        while (screen->presentedViewController())
            screen = screen->presentedViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(screen);
        return stack ? stack->topViewController() : screen;
    }

    // Another sample user answers on the relay, as that user's own app would.
    platform::Json postAs(SampleUser user, const std::string& path, SampleServerHarness::Query form)
    {
        // Two logins are needed: the account login gives the user id and access token, and the
        // chat login turns these into the token that the relay's own paths ask for.
        const platform::Json payload = server().logInPayload(user);
        const std::string userId = platform::stringValue(platform::valueForKey(platform::valueForKey(payload, "userInfo"), "userId"));
        const platform::Json chat = server().post(
            "/chat/login",
            SampleServerHarness::queryText({{"username", userId}, {"passWord", platform::md5Hex(userId)},
                                            {"accessToken", platform::stringValue(platform::valueForKey(payload, "accessToken"))}}),
            "application/x-www-form-urlencoded");
        // An EXPECT and not an ASSERT, as a function that returns a value cannot use the fatal
        // form. After a failed login the post is still sent.
        EXPECT_EQ(platform::intValue(platform::valueForKey(chat, "code")), 0) << chat.dump();
        form.insert(form.begin(), {"token", platform::stringValue(platform::valueForKey(chat, "token"))});
        return server().post(path, SampleServerHarness::queryText(form), "application/x-www-form-urlencoded");
    }

    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

} // namespace

TEST_F(ContactsWalkTest, TheContactsOpenTheChatAFriendRequestReachesTheRelayAndTheBlacklistShowsTheBlocked)
{
    // This first visit is made to start the profile fetch. The screen is opened again once the
    // profiles are there, and that second text is the one checked for nicknames.
    driver->run("open ContactsViewController");
    // The profiles it asked for come from the server's thread.
    ASSERT_TRUE(runUntil([] {
        auto& profiles = UserProfileManager::sharedInstance();
        return profiles.getUserProfileByUsername("10002") && profiles.getUserProfileByUsername("10001");
    }));
    driver->run("wait 1");
    driver->run("back");
    const std::string contacts = driver->run("open ContactsViewController");
    EXPECT_NE(contacts.find("text=\"李师傅\""), std::string::npos) << contacts;
    EXPECT_NE(contacts.find("text=\"小龙\""), std::string::npos);
    EXPECT_NE(contacts.find("text=\"L\""), std::string::npos);
    EXPECT_EQ(contacts.find("社交达人"), std::string::npos) << "10004 is blocked";
    EXPECT_EQ(contacts.find("10004"), std::string::npos);
    driver->run("tap 李师傅");
    auto chat = std::dynamic_pointer_cast<ChatViewController>(front());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "10002");
    driver->run("back");
    driver->run("back");

    platform::Log::startCapture();
    server().server().setPrintLog(true);
    std::string sent;
    // Each command overwrites the last answer, so sent ends up holding the screen after the final
    // 确定, where the success message is looked for.
    for (const char* line : {"open AddFriendViewController", "tap 输入用户名", "type 10003", "tap 搜索", "tap 187,149", "type 你好", "tap 确定"})
        sent = driver->run(line);
    std::string printed;
    for (const auto& line : platform::Log::captured())
        printed += line + "\n";
    // The lines are copied out before the capture ends, and the capture ends before the checks, so
    // a failed check leaves no capture running.
    platform::Log::stopCapture();
    // The token is printed as ***, and the typed greeting goes out with the sender's name and a
    // full-width colon in front.
    EXPECT_NE(printed.find("/chat/buddy/request form: token=***&username=10003&message=10001：你好"), std::string::npos) << printed;
    EXPECT_NE(sent.find("发送申请成功"), std::string::npos) << sent;
    driver->run("back");

    const std::string blacklist = driver->run("open BlackListViewController");
    // The position of the # title is kept so that 10004 is searched for from there on; found
    // earlier in the text, it would not be under #.
    const size_t hash = blacklist.find("text=\"#\"");
    ASSERT_NE(hash, std::string::npos) << blacklist;
    EXPECT_NE(blacklist.find("text=\"10004\"", hash), std::string::npos) << "10004, whose profile nobody fetched, under #";
}

TEST_F(ContactsWalkTest, AFriendRequestMakesNoContactUntilItIsAccepted)
{
    for (const char* line : {"open AddFriendViewController", "tap 输入用户名", "type 10003", "tap 搜索", "tap 187,149", "type 你好", "tap 确定"})
        driver->run(line);
    driver->run("back");
    // The request puts 10003 into the client's buddy list before anyone has answered, so being in
    // that list does not yet make a friend.
    ASSERT_TRUE(runUntil([] {
        const auto buddies = platform::ChatClient::shared().buddyList();
        return std::any_of(buddies.begin(), buddies.end(), [](const platform::ChatBuddy& buddy) { return buddy.username == "10003"; });
    })) << "the request is held as sent";
    const std::string asked = driver->run("open ContactsViewController");
    EXPECT_NE(asked.find("text=\"10002\""), std::string::npos) << "a friend from the start: " << asked;
    EXPECT_EQ(asked.find("10003"), std::string::npos) << "only asked, not a friend: " << asked;
    EXPECT_EQ(asked.find("精武"), std::string::npos);
    driver->run("back");

    // The accepting side names the user who asked, 10001, and the token in the form tells the
    // relay who accepts.
    const platform::Json accepted = postAs(SampleUser::Venue, "/chat/buddy/accept", {{"username", "10001"}});
    ASSERT_EQ(platform::intValue(platform::valueForKey(accepted, "code")), 0) << accepted.dump();
    ASSERT_TRUE(runUntil([] {
        const auto buddies = platform::ChatClient::shared().buddyList();
        return std::any_of(buddies.begin(), buddies.end(), [](const platform::ChatBuddy& buddy) {
            // Being listed is not enough to wait for, as 10003 has been in the list since the
            // request. The follow state is what changes on acceptance.
            return buddy.username == "10003" && buddy.followState != platform::ChatBuddy::None;
        });
    }));
    const std::string friends = driver->run("open ContactsViewController");
    // The profile may or may not have arrived by now, so either the number or the nickname counts
    // as the new friend's row.
    EXPECT_TRUE(friends.find("text=\"10003\"") != std::string::npos || friends.find("text=\"精武\"") != std::string::npos)
        << "accepted, a friend: " << friends;
}
