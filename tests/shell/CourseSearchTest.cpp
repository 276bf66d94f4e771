#include "common/QXSearchViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/video/QXMostPopCell.h"
#include "tests/shell/CourseDetailsOpened.h"
#include "tests/shell/ScreenStackTest.h"
#include "tests/shell/TableRows.h"
#include "tools/sampleserver/SampleCourseLists.h"

#include "platform/foundation/Format.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <set>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// Two proposals per typed text, none for the empty one.
Json proposalsFor(const std::string& keyword)
{
    if (keyword.empty())
        return Json::array();
    return Json::array({Json{{"keywordName", keyword + "入门"}, {"keywordId", "k-" + keyword}},
                        Json{{"keywordName", keyword + "进阶"}, {"keywordId", 77}}});
}

// A page of courses, video and offline taking turns; ids tell the page and the row.
Json coursePage(int page, int pageCount, int rows)
{
    Json list = Json::array();
    for (int i = 0; i < rows; ++i) {
        const int id = page * 100 + i;
        if (i % 2 == 0)
            list.push_back({{"id", id}, {"isVideo", true}, {"name", platform::format("视频课%d", id)}, {"isCharge", false}});
        else
            list.push_back({{"id", std::to_string(id)}, {"isVideo", false}, {"name", platform::format("线下课%d", id)},
                            {"isCharge", true}, {"price", 100}});
    }
    return successBody(Json{{"pageCount", pageCount}, {"pageList", list}});
}

class CourseSearchTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        server().server().setRoute("GET", "/wapi/search/schKeyword", [](const SampleRequest& request) {
            return SampleReply::json(successBody(proposalsFor(request.queryValue("keyword"))));
        });
        servePages(3);
    }

    // holdLaterPages: pages after the first wait for releaseHeld(), so what the first left shows.
    void servePages(int pageCount, int rows = 20, bool holdLaterPages = false)
    {
        server().server().setRoute("GET", "/wapi/search/schCourse", [pageCount, rows, holdLaterPages](const SampleRequest& request) {
            const int page = std::stoi(request.queryValue("page"));
            SampleReply reply = SampleReply::json(coursePage(page, pageCount, rows));
            reply.holdUntilReleased = holdLaterPages && page > 1;
            return reply;
        });
    }

    // Pushes the search and waits for the proposals of the empty text.
    void open()
    {
        search = std::make_shared<QXSearchViewController>();
        server().server().clearLog();
        navigation->pushViewController(search, false);
        window->layoutIfNeeded();
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
    }

    // Types the text one character at a time, each keystroke's proposal request going out before the next.
    void typeSlowly(const std::string& text)
    {
        for (const std::string& character : characters(text)) {
            ASSERT_TRUE(platform::finger::type(*search->keyField(), character));
            advance(0.01);
        }
    }
    static std::vector<std::string> characters(const std::string& text)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < text.size();) {
            size_t length = 1;
            const unsigned char lead = static_cast<unsigned char>(text[i]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            out.push_back(text.substr(i, length));
            i += length;
        }
        return out;
    }

    std::vector<std::string> proposalNames()
    {
        std::vector<std::string> names;
        for (const Json& row : search->keysArr())
            names.push_back(row.value("keywordName", ""));
        return names;
    }
    bool waitForProposals(const std::vector<std::string>& names)
    {
        return runUntil([&] { return proposalNames() == names; });
    }
    bool waitForCourses(size_t count, int nextPage)
    {
        return runUntil([&] { return search->dataArr().size() == count && search->pageNum() == nextPage; });
    }

    std::vector<SampleRequest> requestsTo(const std::string& path) { return server().server().requestsTo(path); }
    std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> pages;
        for (const SampleRequest& request : requestsTo("/wapi/search/schCourse"))
            pages.push_back(request.queryValue("page"));
        return pages;
    }

    // Two scroll events at the end of the list (the second one a point further on).
    void scrollToEnd()
    {
        auto& table = *search->tableView();
        window->layoutIfNeeded();
        const double end = std::max(0.0, table.contentSize().height - table.frame().height());
        table.setContentOffset({0, end - 1});
        table.setContentOffset({0, end});
    }

    std::shared_ptr<QXSearchViewController> search;
};

TEST_F(CourseSearchTest, OpensWithTheKeyboardUpAndAsksProposalsForTheEmptyText)
{
    open();
    EXPECT_EQ(search->textLabel()->text(), "搜索");
    EXPECT_TRUE(search->keyField()->isFirstResponder());
    EXPECT_EQ(search->keyField()->placeholder(), "请输入搜索关键词");
    EXPECT_EQ(search->keyField()->returnKeyType(), platform::ReturnKeyType::Search);
    EXPECT_EQ(search->tableView()->frame(), platform::Rect(0, 108, 375, 559));

    const auto requests = server().server().requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/wapi/search/schKeyword");
    EXPECT_EQ(requests[0].query, "keyword=");
    EXPECT_FALSE(search->isKc());

    // An empty list of proposals empties the table.
    typeSlowly("无");
    ASSERT_TRUE(waitForProposals({"无入门", "无进阶"}));
    server().server().setReply("GET", "/wapi/search/schKeyword", SampleReply::json(successBody(Json::array())));
    typeSlowly("人");
    ASSERT_TRUE(waitForProposals({}));
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(CourseSearchTest, EachKeystrokeAsksProposalsForTheTextAfterItAndTheRowsShowThem)
{
    open();
    typeSlowly("拳a");
    ASSERT_TRUE(waitForProposals({"拳a入门", "拳a进阶"}));
    ASSERT_TRUE(server().server().waitForRequestCount(3, 5));
    // Each request has its own connection, so the server may log them in either order.
    std::multiset<std::string> queries;
    for (const SampleRequest& request : requestsTo("/wapi/search/schKeyword"))
        queries.insert(request.query);
    EXPECT_EQ(queries, (std::multiset<std::string>{"keyword=", "keyword=%E6%8B%B3", "keyword=%E6%8B%B3a"}));
    EXPECT_EQ(tableRowTexts(*window, *search->tableView()), (std::vector<std::string>{"拳a入门", "拳a进阶"}));
    EXPECT_EQ(search->tableView()->rectForRowAtIndexPath({0, 1}).height(), 50);

    // Deleting is a keystroke too.
    ASSERT_TRUE(platform::finger::deleteBackward(*search->keyField()));
    advance(0.01);
    ASSERT_TRUE(waitForProposals({"拳入门", "拳进阶"}));
    EXPECT_EQ(requestsTo("/wapi/search/schKeyword").back().queryValue("keyword"), "拳");
}

TEST_F(CourseSearchTest, ProposalsAreSeparatedByGreyLines)
{
    open();
    typeSlowly("拳");
    ASSERT_TRUE(waitForProposals({"拳入门", "拳进阶"}));
    // The foot of the first row, on screen: the table starts at 108, rows are 50 high.
    window->layoutIfNeeded();
    auto image = platform::Renderer::renderWindowToImage(*window);
    const platform::Color shown = image->pixelAt(100 * 2, int((108 + 50 - 0.25) * 2));
    const platform::Color grey = platform::Color::grayColor();
    EXPECT_NEAR(shown.red, grey.red, 1.0 / 255) << shown.hexDescription();
    EXPECT_NEAR(shown.green, grey.green, 1.0 / 255);
    EXPECT_NEAR(shown.blue, grey.blue, 1.0 / 255);
}

TEST_F(CourseSearchTest, TextIsEscapedValueByValueInBothRequests)
{
    struct Case {
        std::string text;
        std::string escaped;
    };
    const std::vector<Case> cases = {
        {"太极 拳", "%E5%A4%AA%E6%9E%81%20%E6%8B%B3"},
        {"a&keywordId=9", "a%26keywordId%3D9"},
        {"x#y+z", "x%23y%2Bz"},
        {"Tai-Chi_1.0~", "Tai-Chi_1.0~"},
    };
    open();
    for (const Case& c : cases) {
        search->delBut();
        server().server().clearLog();
        ASSERT_TRUE(platform::finger::paste(*search->keyField(), c.text));
        advance(0.01);
        ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
        ASSERT_TRUE(server().server().waitForRequestCount(2, 5));
        const auto proposal = requestsTo("/wapi/search/schKeyword");
        const auto courses = requestsTo("/wapi/search/schCourse");
        ASSERT_EQ(proposal.size(), 1u) << c.text;
        ASSERT_EQ(courses.size(), 1u) << c.text;
        EXPECT_EQ(proposal[0].query, "keyword=" + c.escaped);
        EXPECT_EQ(courses[0].query, "keyword=" + c.escaped + "&keywordId=&page=1&pageSize=20");
        EXPECT_EQ(courses[0].queryValue("keyword"), c.text);
        EXPECT_EQ(courses[0].queryValue("keywordId"), "");
        ASSERT_TRUE(waitForCourses(20, 2));
    }
}

TEST_F(CourseSearchTest, TheSearchKeyListsTheCoursesOfTheTypedText)
{
    open();
    typeSlowly("拳");
    ASSERT_TRUE(waitForProposals({"拳入门", "拳进阶"}));
    ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));

    EXPECT_TRUE(search->isKc());
    EXPECT_EQ(search->keyword(), "拳");
    EXPECT_EQ(search->keywordId(), "");
    EXPECT_EQ(search->keyField()->text(), "拳") << "no line break enters the box";
    EXPECT_FALSE(search->keyField()->isFirstResponder()) << "the keyboard goes down";
    ASSERT_TRUE(waitForCourses(20, 2));
    const auto asked = requestsTo("/wapi/search/schCourse");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, "keyword=%E6%8B%B3&keywordId=&page=1&pageSize=20");

    // Video rows in the video cell, offline rows in the offline cell, 110 points each.
    auto& table = *search->tableView();
    window->layoutIfNeeded();
    EXPECT_EQ(table.numberOfRowsInSection(0), 20);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).height(), 110);
    auto video = std::dynamic_pointer_cast<QXMostPopCell>(table.cellForRowAtIndexPath({0, 0}));
    auto offline = std::dynamic_pointer_cast<QXOfflineCell>(table.cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(video);
    ASSERT_TRUE(offline);
    EXPECT_EQ(video->reuseIdentifier(), "NQX");
    EXPECT_EQ(offline->reuseIdentifier(), "NQX1");
    EXPECT_EQ(video->nameLab()->text(), "视频课100");
    EXPECT_EQ(offline->nameLab()->text(), "线下课101");
    EXPECT_EQ(offline->priceLab()->text(), "￥100");
    EXPECT_EQ(video->selectionStyle(), platform::TableViewCellSelectionStyle::None);
}

TEST_F(CourseSearchTest, ChoosingAProposalListsItsCoursesByIdWithAnEmptyKeyword)
{
    open();
    typeSlowly("散打");
    ASSERT_TRUE(waitForProposals({"散打入门", "散打进阶"}));
    struct Case {
        int row;
        std::string sentId;
    };
    for (const Case& c : {Case{0, "k-散打"}, Case{1, "77"}}) {
        if (search->isKc()) {
            // Back to the proposals with one more keystroke and its deletion.
            typeSlowly("x");
            ASSERT_TRUE(waitForProposals({"散打x入门", "散打x进阶"}));
            ASSERT_TRUE(platform::finger::deleteBackward(*search->keyField()));
            advance(0.01);
            ASSERT_TRUE(waitForProposals({"散打入门", "散打进阶"}));
        }
        server().server().clearLog();
        tapTableRow(*window, *search->tableView(), c.row);
        EXPECT_TRUE(search->isKc());
        EXPECT_FALSE(search->keyField()->isFirstResponder());
        EXPECT_EQ(search->keyField()->text(), "散打") << "the box keeps what was typed";
        // A proposal request sent earlier may reach the server's log only now; look at the course request.
        ASSERT_TRUE(runUntil([&] { return !requestsTo("/wapi/search/schCourse").empty(); }));
        const auto asked = requestsTo("/wapi/search/schCourse");
        ASSERT_EQ(asked.size(), 1u);
        const SampleRequest& sent = asked[0];
        EXPECT_EQ(sent.queryValue("keyword"), "");
        EXPECT_EQ(sent.queryValue("keywordId"), c.sentId);
        EXPECT_EQ(sent.queryValue("page"), "1");
        EXPECT_EQ(sent.queryValue("pageSize"), "20");
        ASSERT_TRUE(waitForCourses(20, 2));
    }
}

TEST_F(CourseSearchTest, AnOlderKeystrokesProposalsArrivingLastAreDropped)
{
    server().server().setRoute("GET", "/wapi/search/schKeyword", [](const SampleRequest& request) {
        const std::string keyword = request.queryValue("keyword");
        SampleReply reply = SampleReply::json(successBody(proposalsFor(keyword)));
        reply.holdUntilReleased = keyword == "拳";
        return reply;
    });
    open();
    typeSlowly("拳");
    ASSERT_TRUE(server().server().waitForRequestCount(2, 5));
    typeSlowly("击");
    ASSERT_TRUE(waitForProposals({"拳击入门", "拳击进阶"}));

    // The first keystroke's answer comes in last. The search goes out after the server has let
    // the held answer go, so by the time the search's reply is in, the held one is in as well.
    server().server().releaseHeld();
    ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
    ASSERT_TRUE(waitForCourses(20, 2));
    EXPECT_EQ(proposalNames(), (std::vector<std::string>{"拳击入门", "拳击进阶"}));

    // And with typing the table shows the newest proposals again.
    typeSlowly("手");
    ASSERT_TRUE(waitForProposals({"拳击手入门", "拳击手进阶"}));
    EXPECT_EQ(tableRowTexts(*window, *search->tableView()), (std::vector<std::string>{"拳击手入门", "拳击手进阶"}));
}

TEST_F(CourseSearchTest, ScrollingNearTheEndLoadsTheNextPagesUpToPageCount)
{
    struct Case {
        int pageCount;
        std::vector<std::string> pages;
    };
    for (const Case& c : {Case{1, {"1"}}, Case{3, {"1", "2", "3"}}}) {
        servePages(c.pageCount);
        open();
        server().server().clearLog();
        ASSERT_TRUE(platform::finger::type(*search->keyField(), "拳\n"));
        ASSERT_TRUE(waitForCourses(20, 2));
        for (int page = 2; page <= c.pageCount; ++page) {
            // The second scroll event before the reply asks nothing more.
            scrollToEnd();
            ASSERT_TRUE(waitForCourses(20 * static_cast<size_t>(page), page + 1)) << c.pageCount;
        }
        scrollToEnd();
        // Nothing more goes out: the search key then asks page 1 again as the next request.
        servePages(c.pageCount, 5, true);
        // The search put the keyboard away: the user taps the box again and presses the key.
        ASSERT_TRUE(platform::finger::type(*search->keyField(), "\n"));
        std::vector<std::string> expected = c.pages;
        expected.push_back("1");
        if (c.pageCount > 1) {
            // Five rows leave the list's end in sight: with more pages there, the next one follows.
            expected.push_back("2");
            EXPECT_TRUE(runUntil([&] { return pagesAsked().size() >= expected.size(); }));
            EXPECT_EQ(search->dataArr().size(), 5u) << "the next page's reply is held";
        } else {
            ASSERT_TRUE(waitForCourses(5, 2));
        }
        EXPECT_EQ(pagesAsked(), expected) << c.pageCount;
        // Only a reply held now: a release left over would let the next case's page through at once.
        if (c.pageCount > 1)
            server().server().releaseHeld();
        EXPECT_EQ(search->pageCount(), c.pageCount);
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CourseSearchTest, TheNextPageLoadsAtTheEndOfTheListNotBefore)
{
    open();
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "拳\n"));
    ASSERT_TRUE(waitForCourses(20, 2));
    auto& table = *search->tableView();
    // 20 rows of 110 in 559 points: more loads past 2200 − 559 − 200 = 1441.
    ASSERT_EQ(table.contentSize().height, 2200);
    table.setContentOffset({0, 1441});
    table.setContentOffset({0, 1000});
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
    table.setContentOffset({0, 1442});
    ASSERT_TRUE(waitForCourses(40, 3));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(search->dataArr()[20]["id"], 200);
}

TEST_F(CourseSearchTest, ProposalsNeverPageAndSwitchingListsReloadsTheTableAtOnce)
{
    server().server().setRoute("GET", "/wapi/search/schKeyword", [](const SampleRequest& request) {
        Json rows = Json::array();
        for (int i = 0; i < 30; ++i)
            rows.push_back({{"keywordName", request.queryValue("keyword") + std::to_string(i)}, {"keywordId", i}});
        return SampleReply::json(successBody(rows));
    });
    open();
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "拳\n"));
    ASSERT_TRUE(waitForCourses(20, 2));
    window->layoutIfNeeded();
    ASSERT_EQ(search->tableView()->numberOfRowsInSection(0), 20);

    // A keystroke switches to proposals: the table holds their count before any reply.
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "击"));
    advance(0.01);
    EXPECT_FALSE(search->isKc());
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 30);
    window->layoutIfNeeded();
    for (const auto& cell : search->tableView()->visibleCells())
        EXPECT_EQ(cell->reuseIdentifier(), "NQX2");
    ASSERT_TRUE(runUntil([&] { return !search->keysArr().empty() && search->keysArr()[0]["keywordName"] == "拳击0"; }));

    // 30 proposals of 50 points reach past the table's end; scrolling there asks no course page.
    scrollToEnd();
    EXPECT_GT(search->tableView()->contentOffset().y, 0);
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1"}));
    EXPECT_FALSE(search->isKc());

    // The search key switches back: the table holds the courses' count at once.
    servePages(3, 5, true);
    ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 20);
    ASSERT_TRUE(waitForCourses(5, 2));
    EXPECT_EQ(pagesAsked()[1], "1");
    // Five courses are shorter than the proposals were: the table comes back within them, to
    // their end, and being at the end asks the next page as any scroll there does.
    auto& table = *search->tableView();
    EXPECT_EQ(table.contentOffset().y, table.maximumContentOffset().y);
    server().server().releaseHeld();
    ASSERT_TRUE(waitForCourses(10, 3));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(CourseSearchTest, ARowOpensTheDetailsOfItsKindWithItsId)
{
    struct Case {
        int row;
        bool video;
        std::string id;
    };
    open();
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "拳\n"));
    ASSERT_TRUE(waitForCourses(20, 2));
    for (const Case& c : {Case{0, true, "100"}, Case{1, false, "101"}, Case{4, true, "104"}}) {
        tapTableRow(*window, *search->tableView(), c.row);
        EXPECT_TRUE(isCourseDetails(navigation->topViewController(), c.video, c.id)) << c.row;
        navigation->popViewControllerAnimated(false);
        ASSERT_EQ(navigation->topViewController(), search);
    }
}

TEST_F(CourseSearchTest, FailuresAreSilentAndChangeNothing)
{
    struct Case {
        const char* what;
        SampleReply reply;
    };
    const std::vector<Case> cases = {
        {"refused", SampleReply::json(Json{{"errcode", 3}, {"message", "服务器繁忙"}, {"data", Json::array()}})},
        {"not JSON", SampleReply::text("<html>502</html>", 502, "text/html")},
        {"no errcode", SampleReply::json(Json{{"data", Json::array()}})},
    };
    for (const Case& c : cases) {
        platform::Toast::resetForTesting();
        servePages(3);
        server().server().setRoute("GET", "/wapi/search/schKeyword", [](const SampleRequest& request) {
            return SampleReply::json(successBody(proposalsFor(request.queryValue("keyword"))));
        });
        open();
        typeSlowly("拳");
        ASSERT_TRUE(waitForProposals({"拳入门", "拳进阶"}));
        ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
        ASSERT_TRUE(waitForCourses(20, 2));

        // The next page fails: rows, page number and mode stay, and the list is ready for one more
        // try, which asks the same page again (a scroll only asks once the failed reply is in).
        server().server().setReply("GET", "/wapi/search/schCourse", c.reply);
        server().server().clearLog();
        scrollToEnd();
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5)) << c.what;
        ASSERT_TRUE(runUntil([&] {
            if (server().server().requests().size() >= 2)
                return true;
            scrollToEnd();
            return false;
        })) << c.what;
        EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"2", "2"})) << c.what;
        EXPECT_EQ(search->dataArr().size(), 20u) << c.what;
        EXPECT_EQ(search->pageNum(), 2) << c.what;
        EXPECT_TRUE(search->isKc()) << c.what;

        // Failed proposals keep the last ones. A search sent afterwards answers after them.
        server().server().setReply("GET", "/wapi/search/schKeyword", c.reply);
        typeSlowly("击");
        EXPECT_FALSE(search->isKc());
        servePages(3, 5);
        ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
        ASSERT_TRUE(waitForCourses(5, 2)) << c.what;
        EXPECT_EQ(proposalNames(), (std::vector<std::string>{"拳入门", "拳进阶"})) << c.what;
        EXPECT_TRUE(platform::Toast::history().empty()) << c.what;
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(CourseSearchTest, TheClearButtonEmptiesTheBoxAndLeavesBothListsAsTheyWere)
{
    open();
    typeSlowly("太极");
    ASSERT_TRUE(waitForProposals({"太极入门", "太极进阶"}));
    ASSERT_TRUE(platform::finger::pressReturn(*search->keyField()));
    ASSERT_TRUE(waitForCourses(20, 2));
    // The empty text's proposals, one request per keystroke and the search.
    ASSERT_TRUE(server().server().waitForRequestCount(4, 5));
    const size_t sent = server().server().requests().size();

    std::shared_ptr<platform::Button> clearButton;
    for (const auto& button : platform::finger::findViewsOfType<platform::Button>(*search->view())) {
        auto image = button->backgroundImageForState(platform::ControlStateNormal);
        if (image && image->name() == "search_cancel_icon_on")
            clearButton = button;
    }
    ASSERT_TRUE(clearButton);
    platform::finger::tap(*clearButton);
    advance(0.01);
    EXPECT_EQ(search->keyField()->text(), "");
    EXPECT_EQ(server().server().requests().size(), sent);
    EXPECT_EQ(proposalNames(), (std::vector<std::string>{"太极入门", "太极进阶"}));
    EXPECT_EQ(search->dataArr().size(), 20u);
    EXPECT_TRUE(search->isKc());

    // The next keystroke asks proposals for the new text alone.
    typeSlowly("拳");
    ASSERT_TRUE(waitForProposals({"拳入门", "拳进阶"}));
}

TEST_F(CourseSearchTest, PullingDownBeforeAnySearchListsCoursesForAnEmptyKeyword)
{
    open();
    server().server().clearLog();
    ASSERT_TRUE(platform::finger::drag(*search->tableView(), {0, -80}));
    EXPECT_TRUE(search->isKc());
    ASSERT_TRUE(waitForCourses(20, 2));
    const auto asked = requestsTo("/wapi/search/schCourse");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].query, "keyword=&keywordId=&page=1&pageSize=20");
    EXPECT_EQ(search->refreshView()->state(), platform::PullToRefreshHeader::State::Normal);
}

TEST_F(CourseSearchTest, ACourseReplyForALeftScreenOnlyEndsTheHeadersLoading)
{
    SampleReply held = SampleReply::json(coursePage(1, 3, 20));
    held.holdUntilReleased = true;
    open();
    server().server().setReply("GET", "/wapi/search/schCourse", held);
    ASSERT_TRUE(platform::finger::drag(*search->tableView(), {0, -80}));
    ASSERT_EQ(search->refreshView()->state(), platform::PullToRefreshHeader::State::Loading);
    ASSERT_TRUE(server().server().waitForRequestCount(2, 5));

    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(search->isLiKai());
    server().server().releaseHeld();
    ASSERT_TRUE(runUntil([&] { return search->refreshView()->state() == platform::PullToRefreshHeader::State::Normal; }));
    EXPECT_TRUE(search->dataArr().empty());
    EXPECT_EQ(search->pageNum(), 1);
    EXPECT_EQ(search->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(CourseSearchTest, TheSampleServerListsProposalsAndPagedMixedCourses)
{
    server().server().clearRoutes();
    sampleserver::installSampleCourseLists(server().server());
    open();
    ASSERT_TRUE(runUntil([&] { return !search->keysArr().empty(); }));
    for (const Json& row : search->keysArr()) {
        EXPECT_FALSE(platform::stringValue(row["keywordName"]).empty());
        EXPECT_FALSE(platform::stringValue(row["keywordId"]).empty());
    }
    // A chosen proposal finds the courses of both kinds that name it.
    const std::string chosen = platform::stringValue(search->keysArr()[0]["keywordName"]);
    tapTableRow(*window, *search->tableView(), 0);
    ASSERT_TRUE(runUntil([&] { return !search->dataArr().empty(); }));
    bool video = false;
    bool offline = false;
    for (const Json& row : search->dataArr()) {
        (platform::boolValue(row["isVideo"]) ? video : offline) = true;
        if (platform::boolValue(row["isVideo"]))
            EXPECT_NE((platform::stringValue(row["name"]) + platform::stringValue(row["content"])).find(chosen), std::string::npos) << row.dump();
    }
    EXPECT_TRUE(video && offline);
    EXPECT_LT(search->dataArr().size(), 20u) << "not every course names " << chosen;

    // The search key on an empty box lists every course, page after page.
    ASSERT_TRUE(platform::finger::type(*search->keyField(), "\n"));
    ASSERT_TRUE(runUntil([&] { return search->dataArr().size() == 20; }));
    EXPECT_EQ(search->pageCount(), 2);
}

} // namespace
