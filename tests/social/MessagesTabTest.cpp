/*
 * Drives the messages tab by simulated touches and checks its two lists: the conversations, joined
 * from the chat client's store and the server's partner list, and the news, fetched page by page.
 * Each test sets up incoming messages and canned server replies, opens the tab, then compares the
 * rows, the screens pushed and the requests the sample server recorded. Requests are asynchronous,
 * so a test has to call settle() or runUntil() before it looks at what a reply changed; checks
 * placed before settle() show what happens without the server. The conversation tests compare rows
 * as "nickname@chatter".
 */
#include "tests/social/SocialScreenTest.h"

#include "activity/QXActivityDetailsViewController.h"
#include "chat/ChatViewController.h"
#include "common/QXSearchViewController.h"
#include "common/QXWebViewController.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "payment/QXOrderViewController.h"
#include "social/QXDynamicMsgCell.h"
#include "social/QXFansViewController.h"
#include "social/QXMessageViewController.h"
#include "social/QXPersonalHomePageViewController.h"
#include "social/QXSyMsgCell.h"

#include "chat/NSDateCategory.h"
#include "platform/foundation/URLQuery.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatClientControl.h"
#include "platform/services/ChatConversation.h"
#include "platform/ui/TextMeasure.h"
#include "tools/sampleserver/SampleMessages.h"

#include <functional>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;

namespace {

// Answers with the partners' names, types and pictures for the ids sent in userIds; without an
// entry here a conversation gets no row.
constexpr const char* kPeersPath = "/wapi/message/ringLetterUserList";
constexpr const char* kNewsPath = "/wapi/me/myNews";
constexpr long long kTabClockMs = 1700000000000; // the manual clock, in milliseconds

// The messages tab of the person (10001), whose chat client (the simulated service) holds the
// conversations a test gives it; the sample server names the partners and keeps the news.
class MessagesTabTest : public SocialScreenTest {
protected:
    // The order matters: the base fixture brings up the server that installSampleMessages needs,
    // and the sample replies are in place before start() lets the app send its first requests. The
    // clock is handed over in seconds, 1700000000, while chat timestamps stay in milliseconds.
    void SetUp() override
    {
        // The news are stamped on the app's clock.
        sampleserver::setSampleClock([] { return kTabClockMs / 1000; });
        SocialScreenTest::SetUp();
        sampleserver::installSampleMessages(server().server());
        start(SampleUser::Person);
        auto& chat = platform::ChatClient::shared();
        chat.registerSDKWithAppKeyApnsCertName("qx#app", "qvo_2");
        // The login is asynchronous and gets no callback here, so the next line polls isLoggedIn()
        // before any test delivers a message.
        chat.asyncLoginWithUsernamePassword("10001", "x", nullptr);
        ASSERT_TRUE(runUntil([&] { return chat.isLoggedIn(); }));
        settle();
    }
    // The sample clock is shared by the whole process, so it is put back to an empty function once
    // the base fixture is down; otherwise it would carry over into later tests.
    void TearDown() override
    {
        SocialScreenTest::TearDown();
        sampleserver::setSampleClock({});
    }

    // A message from the peer at the time (milliseconds), its conversation made when missing.
    void receive(const std::string& peer, long long time, platform::ChatMessageBody body = platform::ChatMessageBody::textBody("hi"),
                 platform::Json ext = nullptr)
    {
        // Sender and conversation are both the peer, which makes this an incoming message in a
        // one-to-one conversation.
        platform::ChatMessage message;
        message.from = peer;
        message.conversationChatter = peer;
        message.timestamp = time;
        message.bodies = {std::move(body)};
        message.ext = std::move(ext);
        // A fatal assertion in a helper returns from the helper only; the test goes on, with the
        // failure recorded.
        ASSERT_TRUE(platform::ChatClient::shared().control().receiveMessage(std::move(message)));
    }
    // Goes in through the tab bar as a user would, then keeps the shared controller in tab. The
    // closing layout pass gives the table its cells before a test taps or reads them.
    void openTab()
    {
        platform::finger::tap(*tabs->tabBar()->viewWithTag(12));
        settle();
        tab = QXMessageViewController::share();
        ASSERT_TRUE(tab);
        delegate->window()->layoutIfNeeded();
    }
    // Taps a button of the navigation bar by its tag; the layout pass afterwards lets the table
    // show the rows of the chosen segment.
    void choose(int tag)
    {
        platform::finger::tap(*tab->navView()->viewWithTag(tag));
        delegate->window()->layoutIfNeeded();
    }
    // The reply stands for every later request to this path until another setReply replaces it, so
    // a test can change the list between two refreshes.
    void servePeers(const Json& peers) { server().server().setReply("GET", kPeersPath, SampleReply::answer(0, "成功", peers)); }
    // A pageCount of 1 tells the tab that these rows are the whole list.
    void serveNews(const Json& rows)
    {
        server().server().setReply("GET", kNewsPath, SampleReply::answer(0, "成功", Json{{"pageCount", 1}, {"pageList", rows}}));
    }
    // The rows' names, top to bottom.
    std::vector<std::string> names()
    {
        // Each entry takes the nickname from the server's reply and the chatter from the chat
        // client, as in "王@10005", so a row joined to the wrong conversation shows up as a wrong
        // pair.
        std::vector<std::string> shown;
        for (const auto& row : tab->dataArr())
            shown.push_back(platform::stringValue(row.peer["nickname"]) + "@" + row.conversation->chatter());
        return shown;
    }
    template <class Cell>
    std::shared_ptr<Cell> row(int index)
    {
        // Rows may have changed since the last layout, so it is forced first. The cast gives null
        // when the row has no cell or one of the other segment's class.
        delegate->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(tab->tableView()->cellForRowAtIndexPath({0, index}));
    }
    void tapRow(int index)
    {
        auto cell = tab->tableView()->cellForRowAtIndexPath({0, index});
        ASSERT_TRUE(cell) << index;
        platform::finger::tap(*cell);
    }
    std::string lastQueryValue(const std::string& path, const std::string& name)
    {
        const auto sent = server().server().requestsTo(path);
        return sent.empty() ? std::string("<none>") : sent.back().queryValue(name);
    }
    static Json peer(const std::string& id, const std::string& nickname, int type = 0)
    {
        // The name is the nickname with a suffix, so a test can tell which of the two fields a row
        // shows: "精武" gives the name "精武馆".
        return Json{{"userId", id}, {"nickname", nickname}, {"name", nickname + "馆"}, {"userType", type}, {"headUrl", ""}};
    }

    // Null until openTab() has run; the tests that loop over cases use this to open the tab in the
    // first round and only refresh it in later ones.
    std::shared_ptr<QXMessageViewController> tab;
};

// ---- the conversations

TEST_F(MessagesTabTest, TheRowsJoinTheConversationsToTheServersReplyInItsOrder)
{
    struct Case {
        const char* what;
        Json reply;
        std::vector<std::string> rows;
    };
    // The last case is a successful answer whose data is null: it empties the list, unlike a
    // failed reply, which leaves the rows as they were.
    const std::vector<Case> cases = {
        {"the reply's order, not the times", Json::array({peer("10005", "王"), peer("10002", "李")}), {"王@10005", "李@10002"}},
        {"a partner the reply leaves out has no row", Json::array({peer("10002", "李")}), {"李@10002"}},
        {"a partner listed twice shows twice", Json::array({peer("10002", "李"), peer("10002", "李")}), {"李@10002", "李@10002"}},
        {"numeric ids match", Json::array({Json{{"userId", 10005}, {"nickname", "王"}}}), {"王@10005"}},
        {"a stranger in the reply adds nothing", Json::array({peer("99999", "谁"), peer("10005", "王")}), {"王@10005"}},
        {"no data", nullptr, {}},
    };
    // 10002 wrote last, one second before the clock against sixty for 10005. The request therefore
    // names 10002 first, while the first case's reply names 10005 first, which keeps the two
    // orders distinguishable.
    receive("10005", kTabClockMs - 60000);
    receive("10002", kTabClockMs - 1000);
    settle();
    for (const Case& c : cases) {
        servePeers(c.reply);
        if (!tab)
            openTab();
        else
            tab->refreshDataSource();
        settle();
        EXPECT_EQ(names(), c.rows) << c.what;
        // The ids stay the same in every round: a partner left out of one reply loses the row but
        // not the conversation, and is asked for again at the next refresh.
        EXPECT_EQ(lastQueryValue(kPeersPath, "userIds"), R"(["10002","10005"])") << "newest first";
        EXPECT_EQ(lastQueryValue(kPeersPath, "accessToken"), personToken);
    }
}

TEST_F(MessagesTabTest, TheAdminConversationIsEmptiedAndNeverAskedFor)
{
    receive("admin", kTabClockMs - 5000);
    receive("admin", kTabClockMs - 4000);
    openTab();
    EXPECT_TRUE(server().server().requestsTo(kPeersPath).empty()) << "nobody else to name: nothing is asked";
    EXPECT_TRUE(tab->dataArr().empty());
    // This conversation object is kept to the end of the test, where it must be empty again after
    // the second clean-up.
    auto admin = platform::ChatClient::shared().conversationForChatter("admin", platform::ChatType::Chat);
    EXPECT_FALSE(admin->latestMessage()) << "its messages went";

    // Now admin has company, so a request does go out, and it must carry the other id alone.
    receive("admin", kTabClockMs - 3000);
    receive("10002", kTabClockMs - 2000);
    settle();
    tab->refreshDataSource();
    settle();
    EXPECT_EQ(lastQueryValue(kPeersPath, "userIds"), R"(["10002"])");
    EXPECT_EQ(names(), std::vector<std::string>{"李师傅@10002"}) << "the sample server names the coach";
    EXPECT_FALSE(admin->latestMessage());
}

TEST_F(MessagesTabTest, AReplyToAnOlderRequestThanTheLatestIsDropped)
{
    receive("10002", kTabClockMs);
    openTab();
    ASSERT_EQ(names(), std::vector<std::string>{"李师傅@10002"});
    // The held reply stays at the server until releaseHeld(), so this refresh remains unanswered
    // while a newer one overtakes it.
    server().server().setReply("GET", kPeersPath, heldReply(Json{{"errcode", 0}, {"data", Json::array({peer("10002", "旧")})}}));
    tab->refreshDataSource();
    ASSERT_TRUE(server().server().waitForRequestCount(server().server().requests().size(), 5));
    // Changes the answer for the next request only; the one already held still carries "旧".
    servePeers(Json::array({peer("10002", "新")}));
    tab->refreshDataSource();
    ASSERT_TRUE(runUntil([&] { return names() == std::vector<std::string>{"新@10002"}; }));
    // The older answer arrives last, after "新" is on screen. Without a check of which request it
    // belongs to, it would overwrite the newer rows.
    server().server().releaseHeld();
    settle();
    EXPECT_EQ(names(), std::vector<std::string>{"新@10002"});
}

TEST_F(MessagesTabTest, AFailedOrGarbledReplyKeepsTheList)
{
    receive("10002", kTabClockMs);
    openTab();
    const auto before = names();
    ASSERT_FALSE(before.empty());
    // Four ways to fail: an error code, a body that is no JSON, JSON without an errcode, and an
    // empty HTTP 500. The third shows that a missing errcode does not count as success, even with
    // an empty data array beside it.
    const std::vector<SampleReply> replies = {
        SampleReply::answer(1, "出错了"),
        SampleReply::text("<html>oops</html>", 200, "text/html"),
        SampleReply::text("{\"data\": []}"),
        SampleReply::text("", 500),
    };
    for (const auto& reply : replies) {
        server().server().setReply("GET", kPeersPath, reply);
        tab->refreshDataSource();
        settle();
        EXPECT_EQ(names(), before) << reply.body;
    }
}

TEST_F(MessagesTabTest, ARowShowsThePartnerTheDigestTheTimeAndTheUnreadCount)
{
    using platform::ChatMessageBody;
    struct Case {
        ChatMessageBody body;
        Json ext;
        std::string digest;
    };
    ChatMessageBody image;
    image.type = platform::ChatBodyType::Image;
    ChatMessageBody video;
    video.type = platform::ChatBodyType::Video;
    ChatMessageBody voice;
    voice.type = platform::ChatBodyType::Voice;
    // For a robot's menu the digest is the title of the choice inside ext, not the text of the
    // body, so "菜单" must not appear.
    const Json menu{{"em_robot_message", 1}, {"msgtype", {{"choice", {{"title", "请选择"}, {"list", {"甲", "乙"}}}}}}};
    const std::vector<Case> cases = {
        {ChatMessageBody::textBody("你好[):]"), nullptr, "你好😊"},
        {ChatMessageBody::textBody("菜单"), menu, "请选择"},
        {image, nullptr, "[图片]"},
        {video, nullptr, "[多媒体]"},
        {ChatMessageBody::locationBody(39.9, 116.4, "北京"), nullptr, "[位置消息]"},
        {voice, nullptr, "[语言消息]"},
    };
    // The coach comes first in the reply and so takes row 0 once a message from 10005 exists;
    // until then only the venue has a row.
    servePeers(Json::array({peer("10005", "王教练", 1), peer("10003", "精武", 2)}));
    receive("10003", kTabClockMs - 7200 * 1000);
    openTab();
    for (const Case& c : cases) {
        // Nothing reads these messages, so each round adds one to the unread count.
        receive("10005", kTabClockMs, c.body, c.ext);
        settle();
        tab->refreshDataSource();
        settle();
        auto cell = row<QXSyMsgCell>(0);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->contLab()->text(), c.digest);
    }
    auto coach = row<QXSyMsgCell>(0);
    EXPECT_EQ(coach->nameLab()->text(), "王教练");
    // The expected text comes from the app's own formatter, so this checks which timestamp the row
    // uses and not how it is written.
    EXPECT_EQ(coach->timeLab()->text(), NSDateCategory::formattedTimeFromTimeInterval(kTabClockMs));
    // One unread message from each of the six cases above.
    EXPECT_EQ(coach->numLab()->text(), "6");
    EXPECT_FALSE(coach->numLab()->isHidden());
    // A partner of userType 2 is shown by name, others by nickname: the coach above, of type 1,
    // reads "王教练" and not "王教练馆".
    EXPECT_EQ(row<QXSyMsgCell>(1)->nameLab()->text(), "精武馆") << "a venue by its name";
    // Asking for a chatter nobody has written to yields a conversation without messages, for which
    // both texts must be empty instead of failing on a missing latest message.
    auto empty = platform::ChatClient::shared().conversationForChatter("10006", platform::ChatType::Chat);
    EXPECT_EQ(QXMessageViewController::subTitleMessageByConversation(*empty), "");
    EXPECT_EQ(QXMessageViewController::lastMessageTimeByConversation(*empty), "");
    shot("messages-conversations");
}

TEST_F(MessagesTabTest, ARowOpensTheChatWithThePartnerAndTheChatClearsItsBadge)
{
    receive("10003", kTabClockMs);
    receive("10003", kTabClockMs);
    // The id is a number here, while the chat screen must receive it as the string "10003".
    // Nickname and name differ so that the title proves the name was taken for type 2.
    servePeers(Json::array({Json{{"userId", 10003}, {"nickname", "精"}, {"name", "精武武馆"}, {"userType", 2}, {"headUrl", "http://127.0.0.1:9/3.png"}}}));
    openTab();
    EXPECT_EQ(row<QXSyMsgCell>(0)->numLab()->text(), "2");
    tapRow(0);
    auto chat = std::dynamic_pointer_cast<ChatViewController>(top(2));
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->chatter(), "10003");
    EXPECT_EQ(chat->conversationType(), 0);
    EXPECT_EQ(chat->titStr(), "精武武馆");
    EXPECT_EQ(chat->headUrl(), "http://127.0.0.1:9/3.png");
    EXPECT_EQ(chat->type(), 2);
    EXPECT_EQ(chat->userId(), "10003");
    settle();
    // The test does not refresh the list itself; the tab has to update the badge on its own when
    // the chat is popped.
    stack(2)->popViewControllerAnimated(false);
    settle();
    EXPECT_TRUE(row<QXSyMsgCell>(0)->numLab()->isHidden()) << "read in the chat, no badge on return";
}

TEST_F(MessagesTabTest, ASwipedConversationGoesAtOnceAndKeepsItsMessages)
{
    receive("10002", kTabClockMs);
    receive("10005", kTabClockMs - 1000);
    openTab();
    // 10002 has the newer message yet stands second, so row 1 is the one to swipe.
    ASSERT_EQ(names(), (std::vector<std::string>{"王教练@10005", "李师傅@10002"})) << "the users' order on the server";
    // Counted before the swipe and compared before settle(), which shows that the row goes locally
    // without waiting for any reply.
    const size_t asked = server().server().requests().size();
    ASSERT_TRUE(platform::finger::swipeToDelete(*tab->tableView(), {0, 1}));
    ASSERT_TRUE(platform::finger::confirmDelete(*tab->tableView()));
    EXPECT_EQ(names(), std::vector<std::string>{"王教练@10005"});
    EXPECT_EQ(server().server().requests().size(), asked) << "nothing asked of the server at once";
    settle();
    for (const auto& conversation : platform::ChatClient::shared().conversations())
        EXPECT_NE(conversation->chatter(), "10002");
    // Deleting drops the conversation from the client's list but not the messages stored under it,
    // so fetching it again brings back the latest one.
    auto again = platform::ChatClient::shared().conversationForChatter("10002", platform::ChatType::Chat);
    EXPECT_TRUE(again->latestMessage()) << "its messages stayed";
}

// ---- the cells

TEST_F(MessagesTabTest, TheBadgeWidensWithTheCountAndAReusedRowNarrowsAgain)
{
    struct Case {
        int count;
        bool hidden;
        std::string text;
        platform::Rect frame;
    };
    const double W = kScreenWidth;
    // The right edge stays at W - 10 while the width grows with the text: 20 for one digit (W - 30
    // + 20), 30 for two (W - 40 + 30), 40 for "99+" (W - 50 + 40). Only zero hides the badge,
    // though its text is still set; a negative count is shown at the narrow width.
    const Case cases[] = {
        {0, true, "0", {W - 30, 40, 20, 20}},     {9, false, "9", {W - 30, 40, 20, 20}},
        {10, false, "10", {W - 40, 40, 30, 20}},  {99, false, "99", {W - 40, 40, 30, 20}},
        {100, false, "99+", {W - 50, 40, 40, 20}}, {3, false, "3", {W - 30, 40, 20, 20}}, // reused after 99+
        {-2, false, "-2", {W - 30, 40, 20, 20}},
    };
    // One cell goes through all the cases, as a reused table row would, so a width left over from
    // the count before would be caught.
    QXSyMsgCell cell(platform::TableViewCellStyle::Default, "NQX3");
    for (const Case& c : cases) {
        cell.setNum(c.count);
        EXPECT_EQ(cell.numLab()->isHidden(), c.hidden) << c.count;
        EXPECT_EQ(cell.numLab()->text(), c.text) << c.count;
        EXPECT_EQ(cell.numLab()->frame(), c.frame) << c.count;
    }
}

TEST_F(MessagesTabTest, TheNewDotFollowsTheTitleUpToItsLimit)
{
    const double W = kScreenWidth;
    struct Case {
        std::string title;
        double x;
    };
    // The dot sits 5 points after the title, which starts at 10. Four characters take 60 points,
    // giving 75; an empty title gives 15; forty wide letters are cut at the limit of W - 160,
    // giving W - 145.
    const Case cases[] = {
        {"订单通知", 10 + 60 + 5},
        {"", 15},
        {std::string(40, 'W'), 10 + (W - 160) + 5},
    };
    QXDynamicMsgCell cell(platform::TableViewCellStyle::Default, "NQX1");
    for (const Case& c : cases) {
        cell.nameLab()->setText(c.title);
        cell.setXs();
        EXPECT_EQ(cell.isNew()->frame(), platform::Rect(c.x, 12, 8, 8)) << c.title;
    }
    // Two lines of text wrap inside the 35-point label.
    cell.contLab()->setText(std::string(50, 'x') + " " + std::string(50, 'y'));
    // Two lines at 15 points each make 30, which fits the label's 35. The line count of 0 means no
    // limit, without which the second line would be cut off.
    EXPECT_EQ(cell.contLab()->sizeThatFits({W - 20, 0}).height, 30);
    EXPECT_EQ(cell.contLab()->numberOfLines(), 0);
}

// ---- the news

TEST_F(MessagesTabTest, TheNewsSegmentShowsTheUsersNewsPageByPage)
{
    openTab();
    EXPECT_EQ(server().server().requestsTo(kNewsPath).size(), 1u) << "page 1 came with the tab, whichever segment shows";
    const size_t asked = server().server().requests().size();
    choose(QXMessageViewController::kNewsTag);
    EXPECT_EQ(server().server().requests().size(), asked) << "choosing a segment asks nothing";
    EXPECT_EQ(tab->typeNum(), 1);
    // A full page holds 20 news; the second page brings the remaining 3, which makes the 23
    // expected further down.
    ASSERT_EQ(tab->tableView()->numberOfRowsInSection(0), 20);
    auto first = row<QXDynamicMsgCell>(0);
    EXPECT_EQ(first->nameLab()->text(), "系统公告");
    EXPECT_EQ(first->timeLab()->text(), "1小时内");
    EXPECT_FALSE(first->isNew()->isHidden());
    EXPECT_TRUE(row<QXDynamicMsgCell>(3)->isNew()->isHidden()) << "read";
    shot("messages-news");
    // 20 rows of 70 points put the end of the first page at 1400, and reaching it is what asks for
    // the next page.
    platform::finger::scroll(*tab->tableView(), {0, 20 * 70.0});
    settle();
    EXPECT_EQ(tab->dataBrr().size(), 23u) << "page 2 on scrolling to the end";
    EXPECT_EQ(lastQueryValue(kNewsPath, "page"), "2");

    // Back on the conversations, scrolling to the end asks for no news.
    choose(QXMessageViewController::kMessagesTag);
    // Both segments share one table view, so the scroll handling has to look at the chosen segment
    // before it loads more.
    const size_t newsAsked = server().server().requestsTo(kNewsPath).size();
    platform::finger::scroll(*tab->tableView(), {0, 2000});
    settle();
    EXPECT_EQ(server().server().requestsTo(kNewsPath).size(), newsAsked);
}

TEST_F(MessagesTabTest, APullDownInEitherSegmentReloadsBothLists)
{
    receive("10002", kTabClockMs);
    openTab();
    for (int tag : {QXMessageViewController::kMessagesTag, QXMessageViewController::kNewsTag}) {
        choose(tag);
        // Taken after choose(), so that the difference is due to the pull alone; exactly one more
        // request per list also rules out a double load.
        const size_t peers = server().server().requestsTo(kPeersPath).size();
        const size_t news = server().server().requestsTo(kNewsPath).size();
        ASSERT_TRUE(platform::finger::drag(*tab->tableView(), {0, -80}));
        settle();
        EXPECT_EQ(server().server().requestsTo(kPeersPath).size(), peers + 1) << tag;
        EXPECT_EQ(server().server().requestsTo(kNewsPath).size(), news + 1) << tag;
        EXPECT_EQ(lastQueryValue(kNewsPath, "page"), "1");
    }
}

TEST_F(MessagesTabTest, ANewsOpensWhatItIsAboutAndIsMarkedReadEvenWhenItWas)
{
    // typeNum is the value stored in the defaults, not the tab's own typeNum(), which reads 1
    // while the news are chosen. A null opened means that the tap must leave the tab on top.
    struct Case {
        int msgType;
        std::string typeNum;
        std::function<bool(const std::shared_ptr<platform::ViewController>&)> opened;
    };
    auto web = [](const auto& screen) {
        auto page = std::dynamic_pointer_cast<QXWebViewController>(screen);
        return page && page->titStr() == "公告" && page->url() == "http://qx.cn/n";
    };
    auto orders = [](const char* title) {
        return [title](const auto& screen) {
            auto page = std::dynamic_pointer_cast<QXOrderViewController>(screen);
            return page && page->titStr() == title;
        };
    };
    auto fans = [](const auto& screen) { return bool(std::dynamic_pointer_cast<QXFansViewController>(screen)); };
    auto course = [](const auto& screen) {
        auto page = std::dynamic_pointer_cast<QXCourseDetailsViewController>(screen);
        return page && page->courseId() == "1033";
    };
    auto offline = [](const auto& screen) {
        auto page = std::dynamic_pointer_cast<QXOfflineDetailsViewController>(screen);
        return page && page->courseId() == "1033";
    };
    auto activity = [](const auto& screen) {
        auto page = std::dynamic_pointer_cast<QXActivityDetailsViewController>(screen);
        return page && page->activityId() == "1033";
    };
    auto ownPage = [](int type) {
        return [type](const auto& screen) {
            auto page = std::dynamic_pointer_cast<QXPersonalHomePageViewController>(screen);
            return page && page->userId() == "10001" && page->type() == type;
        };
    };
    // Type 2 appears twice because the stored typeNum decides the title of the order screen. Type
    // 9 stands for a kind the tab does not know: it opens nothing but is still marked read.
    const std::vector<Case> cases = {
        {1, "0", web},         {2, "0", orders("我的订单")}, {2, "2", orders("场馆订单")}, {3, "0", fans},
        {4, "0", course},      {5, "0", offline},           {6, "0", activity},           {7, "1", ownPage(1)},
        {9, "0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgType);
        defaults().setString("typeNum", c.typeNum);
        // The id follows the type, 903 for type 3, so the read request can be traced to its row.
        // typeId is a number, and the screens must get it as the string "1033". isRead is already
        // true, which is what makes the read request below worth checking.
        serveNews(Json::array({Json{{"id", 900 + c.msgType}, {"title", "公告"}, {"content", "x"}, {"time", 1699990000}, {"isRead", true},
                                    {"msgType", c.msgType}, {"msgUrl", "http://qx.cn/n"}, {"typeId", 1033}}}));
        server().server().setReply("GET", "/wapi/me/readMyNews", SampleReply::answer(0, "成功"));
        if (!tab)
            openTab();
        else
            tab->downData();
        settle();
        choose(QXMessageViewController::kNewsTag);
        // Earlier rounds have sent reads too, and both type 2 cases use the id 902, so only a
        // growing count proves that this tap sent one.
        const size_t reads = server().server().requestsTo("/wapi/me/readMyNews").size();
        tapRow(0);
        if (c.opened)
            EXPECT_TRUE(c.opened(top(2)));
        else
            EXPECT_EQ(top(2), tab) << "nothing opens";
        settle();
        ASSERT_EQ(server().server().requestsTo("/wapi/me/readMyNews").size(), reads + 1) << "read, though it was";
        EXPECT_EQ(lastQueryValue("/wapi/me/readMyNews", "msgId"), std::to_string(900 + c.msgType));
        // Returns to the tab, since the next round taps a row there and looks at the top of the
        // same stack.
        stack(2)->popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(MessagesTabTest, ANewsIsMarkedReadOnlyWhenTheServerAgrees)
{
    openTab();
    choose(QXMessageViewController::kNewsTag);
    ASSERT_FALSE(row<QXDynamicMsgCell>(0)->isNew()->isHidden());
    server().server().setReply("GET", "/wapi/me/readMyNews", SampleReply::text("not json"));
    tapRow(0);
    settle();
    // The tap opens a screen whatever becomes of the read request, so it is popped before the next
    // tap on the list.
    stack(2)->popToRootViewControllerAnimated(false);
    EXPECT_FALSE(platform::boolValue(tab->dataBrr()[0]["isRead"])) << "a garbled reply marks nothing";
    server().server().setReply("GET", "/wapi/me/readMyNews", SampleReply::answer(1, "消息不存在"));
    tapRow(0);
    settle();
    stack(2)->popToRootViewControllerAnimated(false);
    EXPECT_FALSE(platform::boolValue(tab->dataBrr()[0]["isRead"]));

    // The list reloads while the read is on its way: the row is found by its id.
    server().server().setReply("GET", "/wapi/me/readMyNews", heldReply(Json{{"errcode", 0}, {"message", "成功"}}));
    // Copied while still unread, so the reloaded list serves the row unread and only the late
    // answer can mark it.
    const Json tapped = tab->dataBrr()[0];
    tapRow(0);
    stack(2)->popToRootViewControllerAnimated(false);
    // The tapped news moves from index 0 to 1 behind a new one; marking by the old index would hit
    // the news with id 5.
    serveNews(Json::array({Json{{"id", 5}, {"title", "新"}, {"isRead", false}}, tapped}));
    tab->downData();
    // The reload must have replaced the list before the held read is released, or the test would
    // not cover the moved row.
    ASSERT_TRUE(runUntil([&] { return tab->dataBrr().size() == 2; }));
    server().server().releaseHeld();
    settle();
    EXPECT_FALSE(platform::boolValue(tab->dataBrr()[0]["isRead"])) << "the row now first is another";
    EXPECT_TRUE(platform::boolValue(tab->dataBrr()[1]["isRead"]));
}

TEST_F(MessagesTabTest, ASwipedNewsGoesOnceTheServerHasRemovedIt)
{
    openTab();
    choose(QXMessageViewController::kNewsTag);
    const Json first = tab->dataBrr()[0];
    // An error code refuses the removal. Unlike a swiped conversation, a news row waits for the
    // server's consent before it goes.
    server().server().setReply("GET", "/wapi/me/remMyNews", SampleReply::answer(1, "消息不存在"));
    ASSERT_TRUE(platform::finger::swipeToDelete(*tab->tableView(), {0, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*tab->tableView()));
    settle();
    EXPECT_EQ(tab->dataBrr()[0], first) << "refused: it stays";
    // Puts the sample server's own handling back in place of the refusal, so the second swipe
    // really removes the news there.
    sampleserver::installSampleMessages(server().server());
    ASSERT_TRUE(platform::finger::swipeToDelete(*tab->tableView(), {0, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*tab->tableView()));
    settle();
    // The id is turned into text by format, since the query carries strings.
    EXPECT_EQ(lastQueryValue("/wapi/me/remMyNews", "msgId"), platform::format("%@", first["id"]));
    EXPECT_NE(tab->dataBrr()[0]["id"], first["id"]);
    tab->downData();
    settle();
    EXPECT_NE(tab->dataBrr()[0]["id"], first["id"]) << "the server forgot it too";
}

TEST_F(MessagesTabTest, TheSearchButtonSearchesCoursesAndTheSwipeBackIsRefused)
{
    openTab();
    platform::finger::tap(*tab->navView()->viewWithTag(QXMessageViewController::kSearchTag));
    EXPECT_TRUE(std::dynamic_pointer_cast<QXSearchViewController>(top(2)));
    // The tab is asked directly as the gesture's delegate, with no drag; false keeps the swipe
    // from starting.
    EXPECT_FALSE(tab->gestureRecognizerShouldBegin(*stack(2)->interactivePopGestureRecognizer()));
    EXPECT_EQ(tab->textLabel()->text(), "");
}

TEST_F(MessagesTabTest, TheEmptyConversationsAndChatRoomsLeaveTheStore)
{
    auto& chat = platform::ChatClient::shared();
    receive("10002", kTabClockMs);
    // Of the three conversations 10005 has no message and room1 is a chat room, so only 10002,
    // with its one received message, may stay.
    ASSERT_TRUE(chat.control().addConversation("10005", platform::ChatType::Chat, 0));
    ASSERT_TRUE(chat.control().addConversation("room1", platform::ChatType::ChatRoom, 1));
    openTab();
    tab->removeEmptyConversationsFromDB();
    std::vector<std::string> left;
    for (const auto& conversation : chat.conversations())
        left.push_back(conversation->chatter());
    EXPECT_EQ(left, std::vector<std::string>{"10002"});
}

} // namespace
