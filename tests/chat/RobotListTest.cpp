#include "tests/chat/ChatRelayFixture.h"
#include "tests/chat/SampleChatScreenTest.h"

#include "chat/RobotChatViewController.h"
#include "chat/contacts/RobotListViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

using platform::ChatRobot;

namespace {

class RobotListTest : public SampleChatScreenTest {
protected:
    std::shared_ptr<RobotListViewController> openList()
    {
        auto list = open(RobotListViewController::initWithStyle(platform::TableViewStyle::Plain));
        settleList();
        return list;
    }
    // The fetch answers on the main loop.
    void settleList()
    {
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
    }
    std::vector<std::string> rows(RobotListViewController& list)
    {
        std::vector<std::string> names;
        for (int i = 0; i < list.tableView()->numberOfRowsInSection(0); ++i) {
            auto cell = list.tableView()->cellForRowAtIndexPath({0, i});
            names.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return names;
    }
};

class RobotFetchTest : public ChatRelayTest {};

} // namespace

TEST_F(RobotListTest, TheFetchedRobotsAreListedAndTheRobotManagerLearnsThem)
{
    service().setServerRobots({{"robot_kefu", "小助手"}, {"robot_quanpu", ""}});
    auto list = openList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"小助手", "robot_quanpu"})) << "no nickname: the user name";
    EXPECT_EQ(stack()->navigationBar()->titleLabel()->text(), "机器人列表");
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}), platform::Rect(0, 50, 375, 50));
    auto first = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first->imageView()->image());
    EXPECT_EQ(first->imageView()->image()->name(), "chatListCellHead");
    EXPECT_EQ(RobotManager::sharedInstance().getRobotNickWithUsername("ROBOT_KEFU"), "小助手") << "told, not asked";
    const auto overlays = platform::ProgressHUD::history();
    ASSERT_FALSE(overlays.empty());
    EXPECT_EQ(overlays.front()->labelText(), "加载数据...");
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty()) << "gone with the answer";
    shot("robot-list");

    ASSERT_TRUE(tapText("robot_quanpu"));
    auto chat = std::dynamic_pointer_cast<RobotChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "robot_quanpu");
    EXPECT_EQ(chat->titStr(), "robot_quanpu");
    EXPECT_EQ(chat->conversationType(), 0);
}

TEST_F(RobotListTest, AFailedFetchShowsTheRobotsTheClientHoldsElseLeavesTheRows)
{
    service().failNextRobotFetch(platform::ChatError::ServerNotReachable);
    auto list = openList();
    EXPECT_TRUE(rows(*list).empty()) << "nothing held, nothing fetched";

    service().setServerRobots({{"robot_kefu", "小助手"}});
    list->reloadDataSource();
    settleList();
    ASSERT_EQ(rows(*list), (std::vector<std::string>{"小助手"}));

    service().setRobots({{"robot_held", "旧助手"}});
    service().failNextRobotFetch(platform::ChatError::ServerTimeout);
    list->reloadDataSource();
    settleList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"旧助手"}));

    service().setRobots({});
    service().failNextRobotFetch(platform::ChatError::ServerTimeout);
    list->reloadDataSource();
    settleList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"旧助手"})) << "the rows stay as they were";
    EXPECT_TRUE(hints().empty()) << "a failure shows nothing";
}

TEST_F(RobotListTest, AFetchOfNoRobotsEmptiesTheListAndAPullEndsAtOnce)
{
    service().setServerRobots({{"robot_kefu", "小助手"}});
    auto list = openList();
    ASSERT_EQ(rows(*list).size(), 1u);

    service().setServerRobots({});
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), platform::Point(0, -120)));
    EXPECT_EQ(list->slimeView()->state(), platform::PullToRefreshHeader::State::Normal) << "before the answer";
    EXPECT_EQ(rows(*list).size(), 1u);
    settleList();
    EXPECT_TRUE(rows(*list).empty());
    EXPECT_EQ(RobotManager::sharedInstance().getRobotNickWithUsername("robot_kefu"), "小助手") << "an empty list tells nothing";
}

TEST_F(RobotFetchTest, TheRelayServesItsRobotsAndTheClientHoldsThemAcrossARestart)
{
    std::optional<platform::ChatError> refused;
    bool answered = false;
    client().asyncFetchRobotsFromServer([&](const auto&, const auto& error) {
        refused = error;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, platform::ChatError::NotLoggedIn);

    const Account me = person();
    ASSERT_TRUE(clientLogin(me));
    std::vector<ChatRobot> robots;
    answered = false;
    client().asyncFetchRobotsFromServer([&](const std::vector<ChatRobot>& fetched, const auto& error) {
        EXPECT_FALSE(error);
        robots = fetched;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_EQ(robots.size(), 2u);
    EXPECT_EQ(robots[0].username, "robot_kefu");
    EXPECT_EQ(robots[0].nickname, "小助手");
    EXPECT_EQ(robots[1].username, "robot_quanpu");
    EXPECT_EQ(robots[1].nickname, "");
    EXPECT_EQ(client().robotList().size(), 2u);

    // A new start of the client holds them before it asks again.
    client().resetForTesting();
    client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    EXPECT_TRUE(client().robotList().empty());
    ASSERT_TRUE(clientLogin(me));
    ASSERT_EQ(client().robotList().size(), 2u);
    EXPECT_EQ(client().robotList()[0].nickname, "小助手");

    // A session the relay ended fetches nothing.
    relay().removeUser(me.userId);
    answered = false;
    client().asyncFetchRobotsFromServer([&](const auto&, const auto& error) {
        refused = error;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(client().robotList().size(), 2u) << "what is held stays";
}
