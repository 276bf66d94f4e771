/*
 * Runs QXPage, the state of a paged list, against a local sample server and then with hand-made
 * replies. Asking and answering are separate steps: reload() or load() makes a request, send()
 * carries it over HTTP, and the reply goes to handleReply() together with the request it answers.
 * When scrolling, scrolledTo() comes before load(), because it says whether a next page is due.
 * The HTTP tests wait on the reply counter, since replies arrive later.
 */
#include "net/HttpRequestClass.h"
#include "net/QXPage.h"
#include "tests/support/AppTest.h"

#include "platform/foundation/Format.h"

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// A paged list as the screens keep one: every load goes over HTTP and its reply goes to the page.
struct PagedList {
    QXPage page;
    std::string url;
    int replies = 0;
    std::vector<QXPage::Outcome> outcomes;
    // Read when a reply arrives and not when its request is sent, so it can be set in between.
    bool left = false;

    void send(QXPage::Request request)
    {
        // The block keeps the request by value, so handleReply() can match a late reply to the
        // load that caused it. It also keeps this, so the list must outlive its outstanding
        // requests.
        HttpRequestClass::initWithURlStringAndParam(url, "accessToken=tok&" + QXPage::pageQuery(request))
            ->setBlock([this, request](const std::string& data, float) {
                ++replies;
                outcomes.push_back(page.handleReply(request, QXReply::decode(data), left));
            });
    }
    void reload() { send(page.reload()); }
};

Json pageReply(int pageNumber, int pageCount, int rows)
{
    Json list = Json::array();
    // Ids tell page and row: the row with i = 4 on page 3 is 304.
    for (int i = 0; i < rows; ++i)
        list.push_back({{"id", pageNumber * 100 + i}});
    return {{"errcode", 0}, {"message", ""}, {"data", {{"pageCount", pageCount}, {"pageList", list}}}};
}

class QXPageTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        list.url = server().url("/wapi/show/showList");
        // Pages of 20, 20 and 5 rows make 45 in all. std::stoi throws when the page is not a
        // number.
        server().server().setRoute("GET", "/wapi/show/showList", [](const SampleRequest& request) {
            const int page = std::stoi(request.queryValue("page"));
            return SampleReply::json(pageReply(page, 3, page == 3 ? 5 : 20));
        });
    }
    PagedList list;
};

TEST_F(QXPageTest, PageOneReplacesLaterPagesAppendAndTheEndStopsLoading)
{
    list.reload();
    EXPECT_TRUE(list.page.isLoading());
    EXPECT_FALSE(list.page.isReadyForMore());
    ASSERT_TRUE(runUntil([&] { return list.replies == 1; }));
    EXPECT_FALSE(list.page.isLoading());
    EXPECT_EQ(list.page.pageCount(), 3);
    EXPECT_EQ(list.page.rows().size(), 20u);
    // page() is the next page to ask for, not the one last received.
    EXPECT_EQ(list.page.page(), 2);

    // Far from the end nothing loads, and the chance is kept.
    EXPECT_FALSE(list.page.scrolledTo(100, 2000, 600));
    EXPECT_TRUE(list.page.isReadyForMore());

    for (int expected : {2, 3}) {
        // 1300 scrolled plus 600 visible leaves 100 of 2000, near enough to load; the 100 scrolled
        // above left 1300. Answering true uses up the chance until a reply comes.
        ASSERT_TRUE(list.page.scrolledTo(1300, 2000, 600)) << expected;
        // A second scroll event before the reply asks nothing more.
        EXPECT_FALSE(list.page.scrolledTo(1400, 2000, 600));
        list.send(list.page.load());
        ASSERT_TRUE(runUntil([&] { return list.replies == expected; }));
    }
    EXPECT_EQ(list.page.rows().size(), 45u);
    EXPECT_EQ(list.page.rows()[44]["id"], 304);
    EXPECT_EQ(list.page.page(), 4);

    // Past the last page scrolling sends nothing until a reload.
    EXPECT_FALSE(list.page.scrolledTo(1300, 2000, 600));
    // Three loads gave three requests, so the scroll with page() at 4 of 3 added none.
    EXPECT_EQ(server().server().requests().size(), 3u);
    list.reload();
    ASSERT_TRUE(runUntil([&] { return list.replies == 4; }));
    EXPECT_EQ(list.page.rows().size(), 20u);
    EXPECT_EQ(server().server().requests().back().queryValue("page"), "1");
    EXPECT_EQ(server().server().requests().back().query, "accessToken=tok&page=1&pageSize=20");
}

TEST_F(QXPageTest, AReplyOlderThanTheLatestReloadIsIgnored)
{
    // The old answer differs in page count and rows, 9 and 20 against 2 and 3, so any trace of it
    // would show.
    SampleReply slow = SampleReply::json(pageReply(1, 9, 20));
    slow.holdUntilReleased = true;
    server().server().setReply("GET", "/wapi/show/showList", slow);
    list.reload();
    // The server must have the first request before its route is replaced, or that request could
    // get the quick answer.
    ASSERT_TRUE(server().server().waitForRequestCount(1, 5));

    // The user pulls down again (or changes the filter) while the first answer is on its way.
    server().server().setRoute("GET", "/wapi/show/showList", [](const SampleRequest&) {
        return SampleReply::json(pageReply(1, 2, 3));
    });
    list.reload();
    ASSERT_TRUE(runUntil([&] { return list.replies == 1; }));
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return list.replies == 2; }));

    // In order of arrival: the second reload fills the list, then the held reply is turned away.
    EXPECT_EQ(list.outcomes, (std::vector<QXPage::Outcome>{QXPage::Outcome::Replaced, QXPage::Outcome::Stale}));
    EXPECT_EQ(list.page.pageCount(), 2);
    EXPECT_EQ(list.page.rows().size(), 3u);
    EXPECT_EQ(list.page.page(), 2);
}

TEST_F(QXPageTest, FailuresKeepRowsAndPageAndALeftScreenOnlyDoesTheHousekeeping)
{
    list.reload();
    ASSERT_TRUE(runUntil([&] { return list.replies == 1; }));
    ASSERT_TRUE(list.page.scrolledTo(1300, 2000, 600));

    server().server().setReply("GET", "/wapi/show/showList", SampleReply::text(R"({"errcode":5,"message":"忙"})"));
    list.send(list.page.load());
    ASSERT_TRUE(runUntil([&] { return list.replies == 2; }));
    EXPECT_EQ(list.outcomes.back(), QXPage::Outcome::Failed);
    // Page 2 stays due, and the next scroll may ask for it again.
    EXPECT_EQ(list.page.page(), 2);
    EXPECT_EQ(list.page.rows().size(), 20u);
    EXPECT_TRUE(list.page.isReadyForMore());

    list.left = true;
    list.reload();
    ASSERT_TRUE(runUntil([&] { return list.replies == 3; }));
    // The server still answers errcode 5, but having left the screen takes precedence over the
    // failure. Loading ends even so.
    EXPECT_EQ(list.outcomes.back(), QXPage::Outcome::Dropped);
    EXPECT_FALSE(list.page.isLoading());
    EXPECT_EQ(list.page.rows().size(), 20u);
}

struct ShapeCase {
    const char* name;
    Json pageOneData;
    size_t rowsAfterPageOne;
    int pageCount;
};

TEST(QXPageShapes, WrongShapesGiveEmptyValuesAndStillAdvance)
{
    const std::vector<ShapeCase> cases{
        {"no pageList", Json{{"pageCount", 2}}, 0, 2},
        {"pageList not a list", Json{{"pageCount", 2}, {"pageList", "x"}}, 0, 2},
        {"pageCount as text", Json{{"pageCount", "4"}, {"pageList", Json::array({1})}}, 1, 4},
        {"pageCount garbage", Json{{"pageCount", Json::object()}, {"pageList", Json::array({1})}}, 1, 0},
        {"data not an object", Json::array({1, 2}), 0, 0},
    };
    for (const auto& c : cases) {
        QXPage page;
        // An old row shows that page 1 replaces the rows even when it brings none.
        page.rows() = Json::array({"old"});
        QXReply reply;
        reply.errcode = 0;
        reply.data = c.pageOneData;
        EXPECT_EQ(page.handleReply(page.reload(), reply), QXPage::Outcome::Replaced) << c.name;
        EXPECT_EQ(page.rows().size(), c.rowsAfterPageOne) << c.name;
        EXPECT_EQ(page.pageCount(), c.pageCount) << c.name;
        EXPECT_EQ(page.page(), 2) << c.name;

        // A later page without a list leaves the rows as they were.
        const size_t before = page.rows().size();
        reply.data = Json{{"pageCount", 9}};
        // Neither load() nor handleReply() holds back at the page count: in the garbage case page
        // 2 of 0 still counts as appended.
        EXPECT_EQ(page.handleReply(page.load(), reply), QXPage::Outcome::Appended) << c.name;
        EXPECT_EQ(page.rows().size(), before) << c.name;
        EXPECT_EQ(page.pageCount(), c.pageCount) << "only page 1 sets the page count: " << c.name;
        EXPECT_EQ(page.page(), 3) << c.name;
    }
}

} // namespace
