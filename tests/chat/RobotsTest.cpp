/*
 * Checks how robot accounts are recognised by name and how a robot's menu message is turned into
 * text. The shared RobotManager outlives a single test, so the fixture resets it before and after
 * each one. The first test supplies robots through the chat client's control and then straight
 * into memory. The second runs the static message readers over a table of message extensions.
 */
#include "tests/support/AppTest.h"

#include "chat/RobotManager.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatMessage.h"

using platform::Json;

namespace {

class RobotsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        RobotManager::sharedInstance().resetForTesting();
    }
    void TearDown() override
    {
        RobotManager::sharedInstance().resetForTesting();
        AppTest::TearDown();
    }
    static platform::ChatMessage withExt(Json ext)
    {
        platform::ChatMessage message;
        message.ext = std::move(ext);
        return message;
    }
};

} // namespace

TEST_F(RobotsTest, RobotsAreKnownByTheirNameInAnyCaseAndTheListIsAskedForWhileNoneIsKnown)
{
    auto& robots = RobotManager::sharedInstance();
    EXPECT_FALSE(robots.isRobotWithUsername("Helper"));
    // With no robot known, the nick falls back to the name passed in.
    EXPECT_EQ(robots.getRobotNickWithUsername("helper"), "helper");
    platform::ChatClient::shared().control().setRobots({{"Helper", "小助手"}});
    EXPECT_TRUE(robots.isRobotWithUsername("HELPER")) << "an empty cache asks the client again";
    EXPECT_TRUE(robots.isRobotWithUsername("helper"));
    EXPECT_EQ(robots.getRobotNickWithUsername("hElPeR"), "小助手");
    robots.addRobotsToMemory({});
    EXPECT_TRUE(robots.isRobotWithUsername("helper")) << "an empty list changes nothing";
    robots.addRobotsToMemory({{"coachbot", "教练"}});
    // The client's control still lists Helper, but the cache now holds coachbot and is no longer
    // empty, so a miss does not ask the client again.
    EXPECT_FALSE(robots.isRobotWithUsername("helper")) << "a new list replaces the old";
}

TEST_F(RobotsTest, MenuMessagesGiveTheirTitleAndChoices)
{
    struct Case {
        const char* what;
        Json ext;
        bool menu;
        std::string digest;
        std::string content;
    };
    const Json choice{{"title", "Pick"}, {"list", {"A", "B"}}};
    // The robot mark counts as a boolean or as the number 1. The digest is the title, and the
    // content adds each choice on its own line. Without a title both are empty, yet the message is
    // still a menu.
    const Case cases[] = {
        {"a menu", {{"em_robot_message", true}, {"msgtype", {{"choice", choice}}}}, true, "Pick", "Pick\nA\nB"},
        {"no list", {{"em_robot_message", 1}, {"msgtype", {{"choice", {{"title", "Pick"}}}}}}, true, "Pick", "Pick"},
        {"no title", {{"em_robot_message", 1}, {"msgtype", {{"choice", {{"list", {"A"}}}}}}}, true, "", ""},
        {"no robot mark", {{"msgtype", {{"choice", choice}}}}, false, "", ""},
        {"no choice", {{"em_robot_message", true}, {"msgtype", Json::object()}}, false, "", ""},
        {"no extension", nullptr, false, "", ""},
    };
    for (const Case& c : cases) {
        const auto message = withExt(c.ext);
        EXPECT_EQ(RobotManager::isRobotMenuMessage(message), c.menu) << c.what;
        EXPECT_EQ(RobotManager::getRobotMenuMessageDigest(message), c.digest) << c.what;
        EXPECT_EQ(RobotManager::getRobotMenuMessageContent(message), c.content) << c.what;
    }
}
