/*
 * Tests fetching the list of robots and chatting with them, from a list screen fed by a sample
 * service up to the launched app on the sample server's relay. The screen tests set what the
 * service will answer, open the list and drain the main loop, where the answer arrives, before
 * they read rows. The relay tests ask through the real client or as a bare HTTP peer and wait for
 * callbacks with runUntil. The app tests drive the screen by commands and taps, and can hold back
 * chat's login answer so that the list opens first. RobotManager and the chat client are shared by
 * the whole process, so the app fixtures reset the robots they know around each test.
 */
#include "tests/chat/ChatRelayFixture.h"
#include "tests/chat/SampleChatScreenTest.h"

#include "app/QXDriver.h"
#include "chat/DIRadedChatTextBubbleView.h"
#include "chat/MessageModel.h"
#include "chat/RobotChatViewController.h"
#include "chat/UserProfileManager.h"
#include "chat/contacts/RobotListViewController.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "tools/sampleserver/SampleChatStore.h"

#include <future>

using platform::ChatRobot;

namespace {

class RobotListTest : public SampleChatScreenTest {
protected:
    // Opening the list starts its fetch, so the service's robots or its next failure must be set
    // before this call. On return the answer has been handled and the rows are laid out.
    std::shared_ptr<RobotListViewController> openList()
    {
        auto list = open(RobotListViewController::initWithStyle(platform::TableViewStyle::Plain));
        settleList();
        return list;
    }
    // The fetch answers on the main loop.
    void settleList()
    {
        // The drain runs the fetch's callback, which may change the rows; the layout comes after
        // it so that cells and overlays are read in their new state.
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
    }
    std::vector<std::string> rows(RobotListViewController& list)
    {
        std::vector<std::string> names;
        // A row without a cell becomes "?", so a missing cell shows up in the comparison instead
        // of crashing the test or shortening the list.
        for (int i = 0; i < list.tableView()->numberOfRowsInSection(0); ++i) {
            auto cell = list.tableView()->cellForRowAtIndexPath({0, i});
            names.push_back(cell ? cell->textLabel()->text() : "?");
        }
        return names;
    }
};

class RobotFetchTest : public ChatRelayTest {};

} // namespace

// Covers a row's name, picture and size, what the robot manager learns from the fetch, the loading
// overlay, and the chat a tapped row opens.
TEST_F(RobotListTest, TheFetchedRobotsAreListedAndTheRobotManagerLearnsThem)
{
    service().setServerRobots({{"robot_kefu", "小助手"}, {"robot_quanpu", ""}});
    auto list = openList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"小助手", "robot_quanpu"})) << "no nickname: the user name";
    EXPECT_EQ(stack()->navigationBar()->titleLabel()->text(), "机器人列表");
    // Rows are 50 high and as wide as the 375 wide list, so the second one starts at y = 50.
    EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 1}), platform::Rect(0, 50, 375, 50));
    auto first = list->tableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first->imageView()->image());
    EXPECT_EQ(first->imageView()->image()->name(), "chatListCellHead");
    // The service gave the name in lower case and it is asked for in capitals: the nickname is
    // found whatever the case.
    EXPECT_EQ(RobotManager::sharedInstance().getRobotNickWithUsername("ROBOT_KEFU"), "小助手") << "told, not asked";
    // The overlay has already gone when openList returns, so its text is read from the history,
    // and the visible ones are expected to be none.
    const auto overlays = platform::ProgressHUD::history();
    ASSERT_FALSE(overlays.empty());
    EXPECT_EQ(overlays.front()->labelText(), "加载数据...");
    EXPECT_TRUE(platform::ProgressHUD::visibleHUDs().empty()) << "gone with the answer";
    shot("robot-list");

    // This robot has no nickname, so its user name serves as the row's text, the chat's title and
    // the chatter alike.
    ASSERT_TRUE(tapText("robot_quanpu"));
    auto chat = std::dynamic_pointer_cast<RobotChatViewController>(stack()->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "robot_quanpu");
    EXPECT_EQ(chat->titStr(), "robot_quanpu");
    EXPECT_EQ(chat->conversationType(), 0);
}

// Goes through a failed fetch with nothing held, a good one, a failed one with a robot held, and a
// failed one with nothing held again.
TEST_F(RobotListTest, AFailedFetchShowsTheRobotsTheClientHoldsElseLeavesTheRows)
{
    service().failNextRobotFetch(platform::ChatError::ServerNotReachable);
    auto list = openList();
    EXPECT_TRUE(rows(*list).empty()) << "nothing held, nothing fetched";

    service().setServerRobots({{"robot_kefu", "小助手"}});
    list->reloadDataSource();
    settleList();
    ASSERT_EQ(rows(*list), (std::vector<std::string>{"小助手"}));

    // setRobots sets what the client holds, setServerRobots what a fetch would bring. With the
    // fetch failing, the row changes from the fetched 小助手 to the held 旧助手.
    service().setRobots({{"robot_held", "旧助手"}});
    service().failNextRobotFetch(platform::ChatError::ServerTimeout);
    list->reloadDataSource();
    settleList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"旧助手"}));

    // With nothing held there is nothing to put in place of the rows, so 旧助手 stays. A successful
    // fetch of no robots is different: it empties the list.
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
    // The answer waits for the main loop to be drained. Until settleList the old row is still
    // there, though the pull header is already back to Normal.
    EXPECT_EQ(list->slimeView()->state(), platform::PullToRefreshHeader::State::Normal) << "before the answer";
    EXPECT_EQ(rows(*list).size(), 1u);
    settleList();
    EXPECT_TRUE(rows(*list).empty());
    // The robot manager keeps the nickname from the first fetch, so a chat with a robot no longer
    // listed can still be named.
    EXPECT_EQ(RobotManager::sharedInstance().getRobotNickWithUsername("robot_kefu"), "小助手") << "an empty list tells nothing";
}

TEST_F(RobotListTest, AFetchRefusedAsNotLoggedInIsMadeAgainOnceChatLogsIn)
{
    // Chat is logged off before the list opens, so the list's first fetch is refused and leaves no
    // rows.
    auto& chat = platform::ChatClient::shared();
    bool done = false;
    chat.asyncLogoffWithUnbindDeviceToken(false, [&](const auto&, const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    service().setServerRobots({{"robot_kefu", "小助手"}});
    auto list = openList();
    EXPECT_TRUE(rows(*list).empty());

    // The flag is still true from the logoff; without clearing it runUntil would return before the
    // login was answered. The test never reloads the list itself, so the row that appears comes
    // from the list's own reaction to the login.
    done = false;
    chat.asyncLoginWithUsernamePassword("10001", "x", [&](const auto&, const auto&) { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    settleList();
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"小助手"}));
    EXPECT_TRUE(hints().empty());
}

TEST_F(RobotFetchTest, TheRelayServesItsRobotsAndTheClientHoldsThemAcrossARestart)
{
    // The callback writes to these locals by reference, so the test has to wait for it before
    // reading them or going on.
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
    // The client holds the fetched robots itself, which the restart below relies on.
    EXPECT_EQ(client().robotList().size(), 2u);

    // A new start of the client holds them before it asks again.
    client().resetForTesting();
    // The reset client has to be registered again before use. It holds no robots until the person
    // logs in, and then has both without a fetch.
    client().registerSDKWithAppKeyApnsCertName("org#app", "qvo_2");
    EXPECT_TRUE(client().robotList().empty());
    ASSERT_TRUE(clientLogin(me));
    ASSERT_EQ(client().robotList().size(), 2u);
    EXPECT_EQ(client().robotList()[0].nickname, "小助手");

    // A session the relay ended fetches nothing.
    relay().removeUser(me.userId);
    // The refusal of the first fetch is still in refused. Waiting for answered ensures that the
    // error checked below was written by this fetch.
    answered = false;
    client().asyncFetchRobotsFromServer([&](const auto&, const auto& error) {
        refused = error;
        answered = true;
    });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    ASSERT_TRUE(refused);
    EXPECT_EQ(client().robotList().size(), 2u) << "what is held stays";
}

// ---- the list opened while chat's automatic login runs

namespace {

// The person's app on the sample server's relay, as the README's chat walks start it.
class RobotsOnRelayTest : public LaunchedAppTest {
protected:
    // The robot manager is reset before the launch so that names learned in an earlier test don't
    // count here. The login runs on after the launch, so the session token is waited for.
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        RobotManager::sharedInstance().resetForTesting();
        launchPersonOnRelay();
        ASSERT_TRUE(runUntil([] { return !platform::ChatClient::shared().sessionToken().empty(); }));
    }
    void TearDown() override
    {
        RobotManager::sharedInstance().resetForTesting();
        UserProfileManager::sharedInstance().clearProfileStore();
        LaunchedAppTest::TearDown();
    }
    platform::Window& window() { return *delegate->window(); }
};

// The person's app started again on a home where chat remembers the person, so that chat logs in
// by itself; the relay's answer to that login waits until the test lets it go, so the robot list
// opens first, as a driver's first command can open it.
class RobotListAtStartTest : public RobotsOnRelayTest {
protected:
    // The answer is let go first, also when a test stopped early at a failed assertion: a request
    // still waiting in the route would otherwise never return while the server is taken down.
    void TearDown() override
    {
        letTheLoginAnswer();
        RobotsOnRelayTest::TearDown();
    }
    // Ends this start and begins the next, with the app's login token given (the one kept when
    // empty), the answer to chat's automatic login held.
    void startAgainWithTheLoginHeld(const std::string& accessToken = "")
    {
        // The order matters: the running app ends first, then application, chat client and
        // defaults are reset, and the token is set and the route replaced before launch, as chat's
        // login starts with it. Clearing the log makes later request counts cover this start
        // alone.
        auto& chat = platform::ChatClient::shared();
        platform::Application::shared().terminate();
        platform::Application::shared().resetForTesting();
        chat.resetForTesting();
        defaults().resetForTesting();
        server().server().clearLog();
        if (!accessToken.empty())
            defaults().setString("accessToken", accessToken);
        // The relay's own handler is taken before the route is replaced, so the waiting one can
        // pass the request on to it and the login still gets its real answer.
        const auto resume = server().server().route("POST", "/chat/resume");
        ASSERT_TRUE(resume);
        server().server().setRoute("POST", "/chat/resume",
                                   [resume, held = loginHeld_](const sampleserver::SampleRequest& request) {
                                       // The handler has its own copy of the shared future. More
                                       // than one request may wait on it, and once the promise is
                                       // set later ones pass straight through.
                                       held.wait();
                                       return resume(request);
                                   });
        launch();
        ASSERT_FALSE(chat.isLoggedIn());
        ASSERT_FALSE(chat.loginInfo().is_null()) << "chat logs in by itself";
    }
    // A test calls this and TearDown calls it again. Setting a promise twice throws, so the flag
    // lets the second call do nothing.
    void letTheLoginAnswer()
    {
        if (!loginAnswered_) {
            loginAnswered_ = true;
            letLoginGo_.set_value();
        }
    }
    // Lays out first, so that views changed since the last look are found where a finger could
    // reach them.
    bool shows(const std::string& text)
    {
        window().layoutIfNeeded();
        return platform::finger::findViewWithText(window(), text, platform::finger::Search::Reachable) != nullptr;
    }
    static bool loading()
    {
        for (const auto& hud : platform::ProgressHUD::visibleHUDs()) {
            if (hud->labelText() == "加载数据...")
                return true;
        }
        return false;
    }

    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();

private:
    std::promise<void> letLoginGo_;
    // Must be declared after the promise, since members are initialized in order of declaration
    // and this one takes its future from it.
    std::shared_future<void> loginHeld_ = letLoginGo_.get_future().share();
    bool loginAnswered_ = false;
};

} // namespace

// With the login held, the list has to keep its loading overlay instead of ending empty, and then
// fill by itself once the login is answered.
TEST_F(RobotListAtStartTest, OpenedBeforeChatHasLoggedInItListsTheRobotsOnceChatHas)
{
    startAgainWithTheLoginHeld();
    driver->run("open RobotListViewController");
    platform::RunLoop::main().drain(); // what the list asked of chat meanwhile has its answer
    ASSERT_NE(driver->run("screen").find("RobotListViewController"), std::string::npos);
    EXPECT_FALSE(shows("小助手"));
    EXPECT_TRUE(loading()) << "still loading while chat logs in";

    letTheLoginAnswer();
    ASSERT_TRUE(runUntil([&] { return shows("小助手"); })) << driver->run("dump");
    EXPECT_TRUE(shows("robot_quanpu"));
    EXPECT_TRUE(platform::ChatClient::shared().isLoggedIn());
    EXPECT_FALSE(loading());
    EXPECT_TRUE(sampleScreenTesting::hints().empty());
    // The log was cleared before this start, so one request means that what the list asked before
    // the login never reached the relay.
    EXPECT_EQ(server().server().requestsTo("/chat/robots").size(), 1u) << "asked once, after the login";
}

// Started with a token the server refuses, the held login ends in a refusal. The list must then
// stop loading, say why, and send no request for robots.
TEST_F(RobotListAtStartTest, ALoginRefusedMeanwhileIsSaidOnTheList)
{
    startAgainWithTheLoginHeld("a-session-the-server-ended");
    driver->run("open RobotListViewController");
    platform::RunLoop::main().drain();
    letTheLoginAnswer();
    ASSERT_TRUE(runUntil([&] { return !sampleScreenTesting::hints().empty(); })) << driver->run("dump");
    EXPECT_EQ(sampleScreenTesting::hints(), std::vector<std::string>{"聊天登录失败，无法加载机器人列表"});
    EXPECT_FALSE(loading());
    EXPECT_FALSE(platform::ChatClient::shared().isLoggedIn());
    EXPECT_TRUE(server().server().requestsTo("/chat/robots").empty());
    AppTest::shot("robot-list-login-refused");
}

// ---- robots answering over the relay

namespace {

// The relay's messages in a poll's entries from the sender, as "text" or "menu:title|entry|entry".
std::vector<std::string> messagesFrom(const platform::Json& poll, const std::string& sender)
{
    // Keeps the poll's order and skips entries from other senders. A menu with the entries A and B
    // under the title T becomes "menu:T|A|B".
    std::vector<std::string> seen;
    for (const auto& entry : platform::valueForKey(poll, "entries")) {
        const platform::Json& message = platform::valueForKey(entry, "message");
        if (platform::stringValue(platform::valueForKey(message, "from")) != sender)
            continue;
        // A plain answer has no choice under ext and msgtype; the lookup then gives something
        // other than an object, and the body's text is kept as the line.
        const platform::Json& choice = platform::valueForKey(platform::valueForKey(platform::valueForKey(message, "ext"), "msgtype"), "choice");
        std::string line = platform::stringValue(platform::valueForKey(platform::valueForKey(message, "bodies")[0], "text"));
        if (choice.is_object()) {
            line = "menu:" + platform::stringValue(platform::valueForKey(choice, "title"));
            for (const auto& item : platform::valueForKey(choice, "list"))
                line += "|" + platform::stringValue(item);
        }
        // Menus and plain answers alike must carry the robot mark in ext.
        EXPECT_TRUE(platform::boolValue(platform::valueForKey(platform::valueForKey(message, "ext"), "em_robot_message"))) << message.dump();
        seen.push_back(line);
    }
    return seen;
}

} // namespace

// The cases run in order on one relay and build on each other: "q2 again" repeats the message id
// of the case before it.
TEST_F(RobotFetchTest, ARobotAnswersAnEntryOfItsMenuWithItsAnswerAndAnythingElseWithTheMenu)
{
    const std::string token = peerLogin(person());
    ASSERT_FALSE(token.empty());
    const std::string menu = "menu:您好，我是小助手，想了解哪一项？|预约课程|成为教练|钱包充值";
    struct Case {
        const char* id;
        platform::Json message;
        // What the robot is expected to send in reply to this message alone; empty when it should
        // stay silent.
        std::vector<std::string> answers;
    } cases[] = {
        {"q1", textMessage("q1", "robot_kefu", "你好"), {menu}},
        {"q2", textMessage("q2", "robot_kefu", "预约课程"), {"在教练的主页或课程详情里点“立即预约”，填好称呼、电话和时间后提交即可。"}},
        {"q2 again", textMessage("q2", "robot_kefu", "预约课程"), {}}, // a send repeated after a lost answer
        {"q3", {{"messageId", "q3"}, {"to", "robot_kefu"}, {"chatType", 0}, {"timestamp", 1700000000000LL},
                {"bodies", platform::Json::array({{{"type", 4}, {"latitude", 39.9}, {"longitude", 116.4}, {"address", "天安门"}}})}},
         {menu}},
        {"to a person", textMessage("q4", "10002", "预约课程"), {}},
    };
    // The highest seq polled so far. If one poll brought entries 1 and 2, the next asks for those
    // after 2, so an earlier answer isn't counted for a later case.
    long long after = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Even the repeated send and the message to a person are answered with 0; the difference
        // shows in the robot's answers.
        ASSERT_EQ(platform::intValue(platform::valueForKey(peerSend(token, c.message), "code")), 0);
        const platform::Json poll = peerPoll(token, after);
        for (const auto& entry : platform::valueForKey(poll, "entries"))
            after = std::max(after, platform::longLongValue(platform::valueForKey(entry, "seq")));
        EXPECT_EQ(messagesFrom(poll, "robot_kefu"), c.answers);
    }
    // A robot answers at once and never polls: nothing it was asked waits for it.
    const auto kept = sampleserver::SampleChatStore::open(home() + "/relay");
    EXPECT_EQ(kept->entriesAfter("robot_kefu", 0, 100), platform::Json::array());
    // The robot list tells names only.
    const platform::Json robots = post("/chat/robots", {{"token", token}});
    // A robot without a nickname is sent without that key, which the client's fetch turns into an
    // empty nickname.
    EXPECT_EQ(platform::valueForKey(robots, "robots"),
              (platform::Json::array({{{"username", "robot_kefu"}, {"nickname", "小助手"}}, {{"username", "robot_quanpu"}}})));
}

namespace {

// The person's chat with the robots on the relay.
class RobotChatOnRelayTest : public RobotsOnRelayTest {
protected:
    // The robot menu's bubble a finger sees last in the chat.
    std::shared_ptr<DIRadedChatTextBubbleView> lastMenu()
    {
        // Each match replaces the one before, so the last menu in the search's order is returned,
        // or null when none is reachable. Bubbles without a model or message are passed over.
        window().layoutIfNeeded();
        std::shared_ptr<DIRadedChatTextBubbleView> last;
        for (auto& bubble : platform::finger::findViewsOfType<DIRadedChatTextBubbleView>(window(), platform::finger::Search::Reachable)) {
            if (bubble->model() && bubble->model()->message && RobotManager::isRobotMenuMessage(*bubble->model()->message))
                last = bubble;
        }
        return last;
    }
    // A point of the window inside the entry's text in the bubble (past its first character, where a tap counts).
    std::optional<platform::Point> pointOfEntry(DIRadedChatTextBubbleView& bubble, const std::string& entry)
    {
        // Finds the match whose replacement is the entry, then tries points of the bubble 2 apart,
        // row by row, until the character under one lies in the match's range. A bubble 200 wide
        // and 100 high takes at most 100 x 50 tries. The result is in window coordinates, as tapAt
        // needs, or empty when the entry isn't found.
        for (const auto& match : bubble.matches()) {
            if (match.replacementString != entry)
                continue;
            const platform::Rect b = bubble.bounds();
            for (double y = b.minY(); y < b.maxY(); y += 2) {
                for (double x = b.minX(); x < b.maxX(); x += 2) {
                    if (IMChatTextBubbleView::isIndexInRange(bubble.characterIndexAtPoint({x, y}), match.range))
                        return bubble.convertPointToView({x, y}, nullptr);
                }
            }
        }
        return std::nullopt;
    }

    std::shared_ptr<QXDriver> driver = std::make_shared<QXDriver>();
};

} // namespace

// Goes the whole way by finger: from the list into the chat, a greeting that brings the menu, and
// a tap on an entry that sends it as a message.
TEST_F(RobotChatOnRelayTest, TheRobotAnswersWithItsMenuAndATappedEntryWithItsAnswer)
{
    driver->run("open RobotListViewController");
    // The row can be tapped only once the fetched name is on the screen, so the list is waited for
    // first.
    ASSERT_TRUE(runUntil([&] { return platform::finger::findViewWithText(window(), "小助手", platform::finger::Search::Reachable) != nullptr; }));
    driver->run("tap 小助手");
    driver->run("tap 163,644");
    driver->run("type 你好");
    driver->run("return");
    ASSERT_TRUE(runUntil([&] { return lastMenu() != nullptr; })) << "the robot's menu comes back";
    const std::string shown = driver->run("dump");
    EXPECT_NE(shown.find("您好，我是小助手，想了解哪一项？"), std::string::npos) << shown;
    AppTest::shot("robot-chat-menu");

    advance(5); // the person reads the menu
    // The bubble is looked up again after the wait, and the point worked out just before the tap,
    // so that both fit the present layout.
    auto menu = lastMenu();
    const auto entry = pointOfEntry(*menu, "成为教练");
    ASSERT_TRUE(entry) << "the entry shows in the menu";
    platform::finger::tapAt(window(), *entry);
    const std::string answer = "在“我的”页点“申请成为教练”，填好资料提交，审核通过后就能发布课程。";
    ASSERT_TRUE(runUntil([&] { return platform::finger::findViewWithText(window(), answer, platform::finger::Search::Reachable) != nullptr; }))
        << driver->run("dump");
    // What the finger sent, and the answer after it.
    auto conversation = platform::ChatClient::shared().conversationForChatter("robot_kefu", platform::ChatType::Chat);
    ASSERT_TRUE(conversation);
    // At least four are expected: the greeting, the menu, the tapped entry and its answer. The
    // entry is therefore the last but one.
    const auto messages = conversation->loadNumbersOfMessages(20, 0);
    ASSERT_GE(messages.size(), 4u);
    EXPECT_EQ(messages[messages.size() - 2]->firstBody()->text, "成为教练");
    // The tapped entry goes out as ordinary text with the robot mark as its whole ext.
    EXPECT_EQ(messages[messages.size() - 2]->ext, (platform::Json{{"em_robot_message", true}}));
    EXPECT_EQ(messages.back()->from, "robot_kefu");
    AppTest::shot("robot-chat-answer");
}
