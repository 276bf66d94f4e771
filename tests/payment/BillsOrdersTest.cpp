/*
 * Drives the bill and order lists with finger scrolls against a sample server, then checks the
 * rows, the pages asked for and the messages shown. Both lists are reached through QXPagedList, so
 * the helpers serve either screen. The push itself sends the request for page 1, so a canned reply
 * has to be set before it; with none set, the server answers from its own sample data. Drags to
 * the end ask for further pages and a pull at the top asks for page 1 again.
 */
#include "tests/payment/WalletScreenTest.h"

#include "payment/QXBillsCell.h"
#include "payment/QXMeBillsViewController.h"
#include "payment/QXOrderCell.h"
#include "payment/QXOrderViewController.h"
#include "platform/kits/ImageCache.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/TableView.h"

using platform::Json;
using sampleserver::SampleReply;

namespace {

constexpr const char* kBills = "/wapi/pay/RunningRecord";
constexpr const char* kOrders = "/wapi/me/myOrder";

class BillsOrdersTest : public WalletScreenTest {
protected:
    // Scrolls the row into view and lays out before asking the table for its cell. The result is
    // null when the table has no cell there or the cell is of another class, hence the ASSERT_TRUE
    // in the row loops.
    template <class Cell>
    std::shared_ptr<Cell> cell(QXPagedList& list, int row)
    {
        delegate->window()->layoutIfNeeded();
        list.tableView()->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
        delegate->window()->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(list.tableView()->cellForRowAtIndexPath({0, row}));
    }
    // A drag to the end of the list, as a finger reaches the last rows.
    void scrollToEnd(QXPagedList& list)
    {
        auto& table = *list.tableView();
        delegate->window()->layoutIfNeeded();
        // The clamp matters for a list shorter than its frame: the difference would be negative,
        // and a negative offset is the gesture pullDown uses to reload.
        platform::finger::scroll(table, {0, std::max(0.0, table.contentSize().height - table.frame().height())});
        settle();
    }
    void pullDown(QXPagedList& list)
    {
        platform::finger::scroll(*list.tableView(), {0, -80});
        settle();
    }
    // Lists the page parameter of each logged request in the order sent, so one comparison proves
    // both the sequence and the absence of extra requests.
    std::vector<int> pagesAsked(const char* path)
    {
        std::vector<int> pages;
        for (const auto& request : sentTo(path))
            pages.push_back(platform::intValue(std::string_view(request.queryValue("page"))));
        return pages;
    }
    // pageCount is the total number of pages, not the number of the page returned. Which page a
    // reply stands for is known only from the request it answers.
    static SampleReply page(int pageCount, Json list) { return success(Json{{"pageCount", pageCount}, {"pageList", std::move(list)}}); }
};

TEST_F(BillsOrdersTest, ABillShowsItsSignedAmountItsBalanceAndItsTime)
{
    // The sign comes from isAdd, and the amount keeps its form (0.1 stays "+0.1") while the
    // balance is given two places (70.5 becomes 70.50). Coin selects the 券 label; Money and an
    // absent cashType both give 余额. Times are epoch seconds shown at UTC+8, so 0 reads 08:00, and
    // numbers sent as text work too, with the fraction of 1451527200.9 dropped.
    const struct {
        Json record;
        const char* amount;
        const char* balance;
        const char* time;
    } cases[] = {
        {{{"content", "购买：散打"}, {"isAdd", false}, {"amount", 5}, {"cashType", "Coin"}, {"balance", 3}, {"createDate", 0}},
         "-5", "Vellin券：3.00元", "1970-01-01 08:00"},
        {{{"isAdd", true}, {"amount", "12.50"}, {"cashType", "Money"}, {"balance", 3}, {"createDate", "1451527200.9"}},
         "+12.50", "余额：3.00元", "2015-12-31 10:00"},
        {{{"isAdd", true}, {"amount", 0.1}, {"balance", "70.5"}, {"createDate", 1467288000}}, "+0.1", "余额：70.50元", "2016-06-30 20:00"},
    };
    Json records = Json::array();
    for (const auto& c : cases)
        records.push_back(c.record);
    server().server().setReply("GET", kBills, page(1, records));
    auto bills = push(std::make_shared<QXMeBillsViewController>());
    QXPagedList& list = *bills->list();
    EXPECT_EQ(bills->textLabel()->text(), "账单流水");
    ASSERT_EQ(sentTo(kBills).size(), 1u);
    // The whole query is compared, so names and order count. Here the size is "pagesize", whereas
    // the order list sends "pageSize".
    EXPECT_EQ(sentTo(kBills)[0].query, "accessToken=" + personToken + "&page=1&pagesize=20");
    ASSERT_EQ(list.tableView()->numberOfRowsInSection(0), 3);
    for (int row = 0; row < 3; ++row) {
        auto shown = cell<QXBillsCell>(list, row);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->numLabel()->text(), cases[row].amount);
        EXPECT_EQ(shown->yeLabel()->text(), cases[row].balance);
        EXPECT_EQ(shown->timeLabel()->text(), cases[row].time);
    }
    EXPECT_EQ(cell<QXBillsCell>(list, 0)->nameLabel()->text(), "购买：散打");
    EXPECT_EQ(cell<QXBillsCell>(list, 0)->frame().height(), 70);
}

TEST_F(BillsOrdersTest, BillsPageOnToTheEndAndSaySoAfterMoreThanOnePage)
{
    // No reply is set, so the sample server's own 44 bills are used, in pages of 20, 20 and 4.
    auto bills = push(std::make_shared<QXMeBillsViewController>());
    QXPagedList& list = *bills->list();
    EXPECT_EQ(list.rows().size(), 20u);
    EXPECT_EQ(list.page().pageCount(), 3);
    scrollToEnd(list);
    scrollToEnd(list);
    EXPECT_EQ(list.rows().size(), 44u);
    // Loading the last page is not enough for the notice. It takes one more drag to the end, when
    // no page is left to ask for.
    EXPECT_FALSE(toasted("您已经看完所有账单流水!"));
    scrollToEnd(list);
    EXPECT_TRUE(toasted("您已经看完所有账单流水!"));
    // Emptying the history lets the next check tell a repeated notice from the first one.
    platform::Toast::resetForTesting();
    scrollToEnd(list);
    EXPECT_TRUE(platform::Toast::history().empty()) << "once per reply";
    EXPECT_EQ(pagesAsked(kBills), (std::vector<int>{1, 2, 3}));

    pullDown(list);
    EXPECT_EQ(pagesAsked(kBills).back(), 1);
    EXPECT_EQ(list.rows().size(), 20u) << "page 1 replaces the list";
    // With page 1 loaded the counter already reads 2, the page the next drag would ask for.
    EXPECT_EQ(list.page().page(), 2);
}

TEST_F(BillsOrdersTest, OnePageOfBillsEndsQuietlyAndARefusalShowsInTheOverlay)
{
    // A full page of 20 is sent with a pageCount of 1, so the list must stop because of the count.
    // One that waited for a short page would ask for page 2.
    Json records = Json::array();
    for (int i = 0; i < 20; ++i)
        records.push_back(Json{{"content", "充值"}, {"isAdd", true}, {"amount", 6}, {"cashType", "Coin"}, {"balance", i}});
    server().server().setReply("GET", kBills, page(1, records));
    auto bills = push(std::make_shared<QXMeBillsViewController>());
    QXPagedList& list = *bills->list();
    scrollToEnd(list);
    scrollToEnd(list);
    EXPECT_EQ(pagesAsked(kBills), std::vector<int>{1});
    EXPECT_TRUE(platform::Toast::history().empty());

    // Replaces the earlier reply for the same path, so the rows already loaded meet a refused
    // reload.
    server().server().setReply("GET", kBills, refusal(5, "登录已失效，请重新登录"));
    pullDown(list);
    const auto& huds = platform::ProgressHUD::history();
    ASSERT_FALSE(huds.empty());
    EXPECT_EQ(huds.back()->labelText(), "登录已失效，请重新登录");
    EXPECT_EQ(list.rows().size(), 20u) << "the list stays";
}

TEST_F(BillsOrdersTest, AnOrderShowsTheBuyerAndWhatWasBought)
{
    // The rows cover the name rule and the defaults: userType 2 shows name, "0" shows nickname,
    // and an empty object gives empty texts and the epoch time. The second order is 59 seconds
    // after the first yet shows the same 10:00, since seconds are cut off and not rounded.
    const Json orders = Json::array({
        {{"headUrl", server().url("/images/head1.png")}, {"userType", 2}, {"name", "精武武馆"}, {"nickname", "精武"},
         {"goods", "购买了咏春小念头精讲"}, {"createdTime", 1451527200}},
        {{"userType", "0"}, {"name", "张三"}, {"nickname", "小龙"}, {"createdTime", "1451527259"}},
        Json::object(),
    });
    server().server().setReply("GET", kOrders, page(1, orders));
    auto screen = std::make_shared<QXOrderViewController>();
    screen->setTitStr("场馆订单");
    push(screen);
    QXPagedList& list = *screen->list();
    EXPECT_EQ(screen->textLabel()->text(), "场馆订单");
    ASSERT_EQ(sentTo(kOrders).size(), 1u);
    EXPECT_EQ(sentTo(kOrders)[0].query, "accessToken=" + personToken + "&page=1&pageSize=20");

    const struct {
        const char* name;
        const char* time;
        const char* goods;
    } shown[] = {{"精武武馆", "2015-12-31 10:00", "购买了咏春小念头精讲"}, {"小龙", "2015-12-31 10:00", ""}, {"", "1970-01-01 08:00", ""}};
    for (int row = 0; row < 3; ++row) {
        auto order = cell<QXOrderCell>(list, row);
        ASSERT_TRUE(order);
        EXPECT_EQ(order->nameLab()->text(), shown[row].name);
        EXPECT_EQ(order->timeLab()->text(), shown[row].time);
        EXPECT_EQ(order->contLab()->text(), shown[row].goods);
        EXPECT_EQ(order->frame().height(), 80);
    }
    EXPECT_EQ(platform::ImageCache::urlForView(*cell<QXOrderCell>(list, 0)->headImg()), server().url("/images/head1.png"));
    // This row has no headUrl, so the built-in picture is expected.
    EXPECT_EQ(cell<QXOrderCell>(list, 2)->headImg()->image()->name(), "qx_head");
}

TEST_F(BillsOrdersTest, TheCoachsOrdersFillTwoPagesAndEndWithoutAWord)
{
    // The login comes before the push so that page 1 is already asked for as the coach, whose 28
    // sample orders make pages of 20 and 8.
    logInAs(SampleUser::Coach);
    auto screen = std::make_shared<QXOrderViewController>();
    screen->setTitStr("我的订单");
    push(screen);
    QXPagedList& list = *screen->list();
    EXPECT_EQ(list.rows().size(), 20u);
    scrollToEnd(list);
    EXPECT_EQ(list.rows().size(), 28u);
    // Two drags beyond the last page bring neither a third request nor a notice, unlike the bill
    // list, which announces its end.
    scrollToEnd(list);
    scrollToEnd(list);
    EXPECT_EQ(pagesAsked(kOrders), (std::vector<int>{1, 2}));
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_TRUE(platform::ProgressHUD::history().empty());

    // A refused reload shows nothing and keeps the list.
    server().server().setReply("GET", kOrders, refusal(5, "登录已失效，请重新登录"));
    pullDown(list);
    EXPECT_EQ(list.rows().size(), 28u);
    EXPECT_TRUE(platform::Toast::history().empty());
    EXPECT_TRUE(platform::ProgressHUD::history().empty());
}

TEST_F(BillsOrdersTest, AnOlderPageArrivingAfterAReloadIsDropped)
{
    logInAs(SampleUser::Coach);
    auto screen = std::make_shared<QXOrderViewController>();
    push(screen);
    QXPagedList& list = *screen->list();
    // This answer to page 2 is held on the server until the reload has overtaken it.
    SampleReply late = page(2, Json::array({{{"nickname", "迟到的"}}}));
    late.holdUntilReleased = true;
    server().server().setReply("GET", kOrders, late);
    // Counting first lets the wait below stand for exactly one new request, whatever login and
    // page 1 have sent.
    const size_t before = server().server().requests().size();
    delegate->window()->layoutIfNeeded();
    // Scrolls directly because scrollToEnd would also settle, while here the reply must stay
    // outstanding.
    platform::finger::scroll(*list.tableView(), {0, list.tableView()->contentSize().height - list.tableView()->frame().height()});
    // The request must have reached the server before the reply is swapped, or page 2 could be
    // answered with the reload's row.
    ASSERT_TRUE(server().server().waitForRequestCount(before + 1, 5)) << "page 2 is on its way";
    server().server().setReply("GET", kOrders, page(1, Json::array({{{"nickname", "新的"}}})));
    platform::finger::scroll(*list.tableView(), {0, -80});
    // The reload has to be in before the held reply is let go; otherwise the replies would not
    // arrive in the reversed order under test.
    ASSERT_TRUE(runUntil([&] { return list.rows().size() == 1; })) << "the reload is in";
    server().server().releaseHeld(1);
    settle();
    // Had the late row been appended there would be two rows, and had it replaced the list the
    // nickname would differ, so both checks are needed.
    ASSERT_EQ(list.rows().size(), 1u);
    EXPECT_EQ(list.rows()[0]["nickname"], "新的");
}

} // namespace
