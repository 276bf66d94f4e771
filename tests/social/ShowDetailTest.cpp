/*
 * Runs the launched app against a sample server and drives a show's comment screen by taps, typing
 * and drags. The fixture installs the sample data, logs in or out, launches, and pushes the screen
 * with a show and a delegate that records what is handed back on leaving. Tests compare three
 * things: the counts and comments on the screen, the requests the server received, and the show
 * the delegate got. Replies can be replaced or held on the server to try refusals, unreadable
 * answers and late arrivals.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXLoginViewController.h"
#include "social/QXCommCell.h"
#include "social/QXCommentsViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "tools/sampleserver/SampleAccounts.h"
#include "tools/sampleserver/SampleShows.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// The sample feed's first show and its three seeded comments.
constexpr int kShowId = 5026;
// The comment count of 34 differs from the three seeded comments on purpose of the checks: the bar
// shows what the show handed in says, not the length of the list.
const Json kShow{{"id", kShowId}, {"content", "小念头"}, {"forwarding", 12}, {"comments", 34}, {"praiseNum", 256}};

// Keeps a list rather than the last show, so that a second hand-back would be noticed.
struct HandedBack : QXCommentsViewControllerDelegate {
    std::vector<Json> shows;
    void getComments(const Json& show) override { shows.push_back(show); }
};

class ShowDetailTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        // The base class sets up first, as its defaults and server are used right after. The
        // flag's key holds the app's version, and it has to be stored before open() launches the
        // app.
        LaunchedAppTest::SetUp();
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
        sampleserver::installSampleAccounts(server().server());
        sampleserver::installSampleShows(server().server());
    }
    // As the user, or logged out for none.
    void open(std::optional<SampleUser> user = SampleUser::Person, Json show = kShow)
    {
        // The login state is settled before the launch, so the app starts with it.
        if (user)
            logInAs(*user);
        else
            logIn("");
        launch();
        opener = std::make_shared<HandedBack>();
        detail = std::make_shared<QXCommentsViewController>();
        detail->setDataDic(std::move(show));
        detail->setDelegate(opener);
        stack(0)->pushViewController(detail, false);
        // Lets the screen's first requests finish before the layout, so that tests start with the
        // comments loaded and the frames final.
        settle();
        delegate->window()->layoutIfNeeded();
    }
    std::string count(int column) const
    {
        return platform::finger::textOf(*detail->view()->viewWithTag(QXCommentsViewController::kFirstCountTag + column));
    }
    void tapAction(int tag) { platform::finger::tap(*detail->view()->viewWithTag(tag)); }
    std::vector<std::string> commentTexts()
    {
        // New rows get their cells in a layout, so one is forced before the table is read. A row
        // without a cell gives a marker instead of a null access, which keeps the result as long
        // as the table.
        delegate->window()->layoutIfNeeded();
        std::vector<std::string> texts;
        auto& table = *detail->list()->tableView();
        for (int row = 0; row < table.numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<QXCommCell>(table.cellForRowAtIndexPath({0, row}));
            texts.push_back(cell ? cell->contLab()->text() : "<not shown>");
        }
        return texts;
    }

    std::shared_ptr<HandedBack> opener;
    std::shared_ptr<QXCommentsViewController> detail;
};

TEST_F(ShowDetailTest, ShowsTheCountsAndTheCommentsNewestFirst)
{
    open();
    EXPECT_EQ(detail->textLabel()->text(), "所有评论");
    EXPECT_EQ(count(0), "12");
    EXPECT_EQ(count(1), "34");
    EXPECT_EQ(count(2), "256");
    // Each count sits with its icon in the middle of its third.
    const double W = kScreenWidth;
    // The icon is 20 points wide and ends where the label starts, so the pair runs from the
    // label's x less 20 to its right edge. Its middle must be at a sixth, a half and five sixths
    // of the screen.
    for (int column = 0; column < 3; ++column) {
        const auto label = detail->view()->viewWithTag(QXCommentsViewController::kFirstCountTag + column)->frame();
        const double middle = (label.x() - 20 + label.x() + label.width()) / 2;
        EXPECT_NEAR(middle, column * W / 3 + W / 6, 0.01) << column;
    }
    EXPECT_EQ(commentTexts(), (std::vector<std::string>{"站桩站得腿都软了，坚持！", "二字钳羊马讲得很清楚，欢迎来馆交流。", "每天十分钟，三个月见效果。"}));
    const auto requests = server().server().requestsTo("/wapi/show/commentsList");
    ASSERT_FALSE(requests.empty());
    // The last request must be for the first page: opening the screen loads no further one.
    EXPECT_EQ(requests.back().query, "showId=5026&page=1&pageSize=20");
}

TEST_F(ShowDetailTest, CommentRowsAreAsHighAsTheirWholeText)
{
    // This test builds cells without calling open(), so it sets the screen size that the text is
    // measured against itself.
    platform::Screen::main().setSize({kScreenWidth, kScreenHeight});
    const std::string longText(600, 'x');
    // An empty text gives exactly 70, the height of a row without its text. The other two are
    // lower bounds, and the 600 characters must wrap rather than be cut.
    for (const auto& [content, atLeast] : std::vector<std::pair<std::string, double>>{{"", 70}, {"短", 75}, {longText, 200}}) {
        const Json comment{{"content", content}, {"userName", "小龙"}, {"userType", 1}, {"createdTime", 0}};
        const double height = QXCommCell::rowHeight(comment);
        if (content.empty())
            EXPECT_EQ(height, 70);
        else
            EXPECT_GE(height, atLeast) << content.size();
        QXCommCell cell(platform::TableViewCellStyle::Default, "NQX1");
        cell.setDic(comment);
        cell.setXs();
        // Ties the static height to the cell's own layout: the label plus 70 is the row, and the
        // separator starts half a point above its lower end.
        EXPECT_EQ(cell.contLab()->frame().height() + 70, height);
        EXPECT_EQ(cell.xianView()->frame().y(), height - 0.5);
        EXPECT_FALSE(cell.ma1Img()->isHidden());
        EXPECT_EQ(cell.timeLab()->text(), "01-01 08:00");
    }
}

// Forward and praise: the count goes up only when the server agrees; the message shows each time.
TEST_F(ShowDetailTest, ForwardAndPraiseCountOnlyWhatTheServerAccepts)
{
    struct Case {
        int tag;
        const char* path;
        int column;
        const char* key;
        SampleReply reply;
        std::string count;
        std::string toast;
    };
    // An accepted action raises its count by one, 12 to 13 and 256 to 257. A refusal with 43 shows
    // the server's message and leaves 256. A page of HTML with status 200 is no valid answer, so
    // it gives the connection message and leaves 12.
    const std::vector<Case> cases = {
        {QXCommentsViewController::kForwardTag, "/wapi/show/forwarding", 0, "forwarding", SampleReply::answer(0, "转发成功"), "13", "转发成功"},
        {QXCommentsViewController::kPraiseTag, "/wapi/show/thumbUp", 2, "praiseNum", SampleReply::answer(0, "点赞成功"), "257", "点赞成功"},
        {QXCommentsViewController::kPraiseTag, "/wapi/show/thumbUp", 2, "praiseNum", SampleReply::answer(43, "您已经赞过了"), "256", "您已经赞过了"},
        {QXCommentsViewController::kForwardTag, "/wapi/show/forwarding", 0, "forwarding", SampleReply::text("<html>oops</html>", 200, "text/html"), "12", "访问出错，或者没有网络!"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.toast);
        // Run by hand so that each case gets a fresh app, server and delegate. The reply has to be
        // set after that, on the new server, and before the screen opens.
        TearDown();
        SetUp();
        server().server().setReply("GET", test.path, test.reply);
        open();
        tapAction(test.tag);
        // A second tap while the first is out sends nothing more.
        tapAction(test.tag);
        settle();
        ASSERT_EQ(server().server().requestsTo(test.path).size(), 1u);
        EXPECT_EQ(server().server().requestsTo(test.path)[0].query, "accessToken=" + personToken + "&showId=5026");
        EXPECT_EQ(count(test.column), test.count);
        EXPECT_EQ(lastToast(), test.toast);
        platform::finger::tap(*detail->fhBut());
        ASSERT_EQ(opener->shows.size(), 1u);
        Json expected = kShow;
        // The expected show changes just where the count did, and as a number. After a refusal the
        // delegate must get the show as it was handed in.
        if (test.count != platform::format("%@", kShow[test.key]))
            expected[test.key] = std::stoll(test.count);
        EXPECT_EQ(opener->shows[0], expected);
    }
}

TEST_F(ShowDetailTest, MissingCountsReadZeroAndCountOnFromThere)
{
    // Two counts are absent and one is null; both kinds read 0. A praise then makes 0 + 1 = 1, and
    // the show handed back gains the key it lacked.
    open(SampleUser::Person, Json{{"id", kShowId}, {"content", "小念头"}, {"comments", nullptr}});
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(count(column), "0") << column;
    tapAction(QXCommentsViewController::kPraiseTag);
    settle();
    EXPECT_EQ(count(2), "1");
    platform::finger::tap(*detail->fhBut());
    ASSERT_EQ(opener->shows.size(), 1u);
    EXPECT_EQ(opener->shows[0]["praiseNum"], 1);
}

TEST_F(ShowDetailTest, ActionsAskForALoginFirst)
{
    open(std::nullopt);
    for (int tag : {QXCommentsViewController::kForwardTag, QXCommentsViewController::kCommentTag, QXCommentsViewController::kPraiseTag}) {
        tapAction(tag);
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
        ASSERT_TRUE(login) << tag;
        // The login screen must remember where it was opened from. It is popped again so that the
        // next tap meets the detail screen.
        EXPECT_EQ(login->fhController(), detail);
        stack(0)->popViewControllerAnimated(false);
    }
    settle();
    EXPECT_TRUE(server().server().requestsTo("/wapi/show/forwarding").empty());
    EXPECT_TRUE(server().server().requestsTo("/wapi/show/thumbUp").empty());
    // The comment button also stops at the login and must not open the keyboard behind it.
    EXPECT_FALSE(detail->pTextField()->isFirstResponder());
}

TEST_F(ShowDetailTest, TheCommentPanelRidesOnTheKeyboard)
{
    for (double height : {0.0, 216.0, 258.0}) {
        SCOPED_TRACE(height);
        TearDown();
        SetUp();
        // Set before the screen opens, so that the panel is placed by this height from the start.
        // A height of 0 must still leave the 49-point input row visible at the bottom.
        platform::Keyboard::shared().setHeight(height);
        open();
        EXPECT_EQ(detail->piLView()->frame().y(), kScreenHeight);
        tapAction(QXCommentsViewController::kCommentTag);
        EXPECT_TRUE(detail->pTextField()->isFirstResponder());
        // The panel reaches down behind the keyboard: at 216 it is 265 points high and starts 265
        // above the screen's lower edge.
        EXPECT_EQ(detail->piLView()->frame(), platform::Rect(0, kScreenHeight - height - 49, kScreenWidth, height + 49));
        // A taller keyboard (suggestions shown) lifts it along.
        platform::Keyboard::shared().setHeight(height + 42);
        EXPECT_EQ(detail->piLView()->frame().y(), kScreenHeight - height - 42 - 49);
        // A tap elsewhere closes both.
        platform::finger::tap(*detail->list()->tableView());
        EXPECT_FALSE(detail->pTextField()->isFirstResponder());
        EXPECT_FALSE(platform::Keyboard::shared().isShown());
        // Once closed, the panel waits just below the screen at a height of 300, whatever the
        // keyboard measured.
        EXPECT_EQ(detail->piLView()->frame(), platform::Rect(0, kScreenHeight, kScreenWidth, 300));
    }
}

TEST_F(ShowDetailTest, ACommentGoesWholeAndReloadsTheListFromItsFirstPage)
{
    open();
    tapAction(QXCommentsViewController::kCommentTag);
    // These characters have a meaning in a query. Sent without escaping, "&" would end the text,
    // "#" would cut it off and "+" could arrive as a space.
    ASSERT_TRUE(platform::finger::typeOnKeyboard("好&棒=1+1#2"));
    platform::finger::tap(*platform::finger::findViewWithText(*detail->piLView(), "发送"));
    EXPECT_FALSE(detail->pTextField()->isFirstResponder());
    settle();
    const auto sent = server().server().requestsTo("/wapi/show/commentsShow");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].queryValue("content"), "好&棒=1+1#2");
    EXPECT_EQ(sent[0].queryValue("showId"), "5026");
    // The new comment comes first, which shows that the list was loaded again from its start:
    // three seeded comments and this one make four. The count goes from 34 to 35 independently of
    // that number.
    EXPECT_EQ(commentTexts().front(), "好&棒=1+1#2");
    EXPECT_EQ(commentTexts().size(), 4u);
    EXPECT_EQ(count(1), "35");
    EXPECT_EQ(lastToast(), "评论成功");
    platform::finger::tap(*detail->fhBut());
    ASSERT_EQ(opener->shows.size(), 1u);
    EXPECT_EQ(opener->shows[0]["comments"], 35);
}

TEST_F(ShowDetailTest, AnEmptyCommentSendsNothing)
{
    open();
    tapAction(QXCommentsViewController::kCommentTag);
    // The keyboard's send key does what 发送 does.
    ASSERT_TRUE(platform::finger::pressReturn(*detail->pTextField()));
    settle();
    EXPECT_EQ(lastToast(), "评论内容不能为空！");
    EXPECT_TRUE(server().server().requestsTo("/wapi/show/commentsShow").empty());
    // The panel goes down even though nothing was sent, and the count stays.
    EXPECT_EQ(detail->piLView()->frame().y(), kScreenHeight);
    EXPECT_EQ(count(1), "34");
}

TEST_F(ShowDetailTest, GoingBackUntouchedHandsBackTheSameShow)
{
    open();
    platform::finger::tap(*detail->fhBut());
    ASSERT_EQ(opener->shows.size(), 1u);
    EXPECT_EQ(opener->shows[0], kShow);
    EXPECT_NE(top(0), detail);
}

// A failed connection is a 1008 reply: the action shows its message and counts nothing, the list
// keeps what it had.
TEST_F(ShowDetailTest, AFailedConnectionChangesNoCountAndNoComment)
{
    open();
    // Taken while the server still runs, to compare with after the failed reload.
    const auto shown = commentTexts();
    server().server().stop();
    tapAction(QXCommentsViewController::kPraiseTag);
    ASSERT_TRUE(runUntil([&] { return lastToast() == "访问出错，或者没有网络!"; }));
    EXPECT_EQ(count(2), "256");
    // Dragging the list up makes it ask for comments again, which now fails and must not empty it.
    platform::finger::drag(*detail->list()->tableView(), {0, -100});
    settle();
    EXPECT_EQ(commentTexts(), shown);
    platform::finger::tap(*detail->fhBut());
    ASSERT_EQ(opener->shows.size(), 1u);
    EXPECT_EQ(opener->shows[0], kShow);
}

// The row was handed back when the user left; replies that come later change nothing there, and
// a late page never reaches the list.
TEST_F(ShowDetailTest, RepliesAfterTheScreenWasLeftReachNoRow)
{
    open();
    const auto shown = commentTexts();
    // The replies are held from here on, after open() has loaded the first page in the normal way.
    server().server().setReply("GET", "/wapi/show/thumbUp", heldReply(Json{{"errcode", 0}, {"message", "点赞成功"}}));
    const Json latePage{{"errcode", 0}, {"message", "成功"},
                        {"data", {{"pageCount", 1}, {"pageList", Json::array({Json{{"content", "迟到的评论"}, {"userName", "小龙"}}})}}}};
    server().server().setReply("GET", "/wapi/show/commentsList", heldReply(latePage));
    tapAction(QXCommentsViewController::kPraiseTag);
    platform::finger::drag(*detail->list()->tableView(), {0, -100});
    // One request came from opening and the second from the drag. Waiting for it makes sure that
    // the page is under way before the screen is left; otherwise no late reply would be tested.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo("/wapi/show/commentsList").size() == 2; }));
    platform::finger::tap(*detail->fhBut());
    ASSERT_EQ(opener->shows.size(), 1u);
    // Still 256: the praise has no answer yet, so it is not counted in advance.
    EXPECT_EQ(opener->shows[0]["praiseNum"], 256);

    server().server().releaseHeld(2);
    // The message of the late praise still appears. It also proves that the reply was handled, so
    // the checks that follow do not pass merely because nothing has arrived.
    ASSERT_TRUE(runUntil([&] { return lastToast() == "点赞成功"; }));
    settle();
    EXPECT_EQ(opener->shows.size(), 1u) << "the opener is not told again";
    EXPECT_EQ(commentTexts(), shown);
}

} // namespace
