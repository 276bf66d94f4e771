/*
 * Drives ten paged list screens against a sample server and checks what they ask for, what they
 * show and what a tap on a row opens. One table pairs every screen with its path and row height,
 * so a test can run over all of it or pick an entry by index. The fixture answers each path with
 * generated pages; a test opens a screen, takes its list, scrolls, taps or pulls, and waits until
 * the rows and the next page number fit. The request log and the current screen are shared state,
 * so loops clear the one and pop the other between rounds. Held replies let a test change the
 * filter or cover the screen while an answer is on its way.
 */
#include "activity/QXOutdoorViewController.h"
#include "activity/QXParInActivitiesViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "common/QXFilterListViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineCourseViewController.h"
#include "course/offline/QXPrivateViewController.h"
#include "course/plan/QXRecommendedCourseViewController.h"
#include "course/video/QXClassCell.h"
#include "course/video/QXMostPopCell.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicCell.h"
#include "course/video/QXMyTopicViewController.h"
#include "course/video/QXMyVideoViewController.h"
#include "tests/shell/CourseDetailsOpened.h"
#include "tests/shell/ScreenStackTest.h"
#include "tests/shell/TableRows.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// A page of rows whose ids tell the page, the row and the classification asked for: video and
// offline take turns, ids alternate between number and text.
Json coursePage(int page, int pageCount, const std::string& type = "")
{
    Json rows = Json::array();
    for (int i = 0; i < 20; ++i) {
        // The id is 100 per page plus the row, and a classification adds 10000 times its number:
        // page 2, row 5 gives 205, and page 1, row 0 under type 7 gives 70100. With 20 rows to a
        // page, neighbouring pages share no id.
        const int id = (type.empty() ? 0 : 10000 * std::stoi(type)) + page * 100 + i;
        Json row{{"name", platform::format("课程%d", id)}, {"isCharge", i % 3 == 0}, {"price", 30}, {"videoNum", 12},
                 {"lookNum", 3}, {"time", 1700000000}};
        row["id"] = i % 4 < 2 ? Json(id) : Json(std::to_string(id));
        // With the two id kinds this makes four shapes that repeat: rows 0 to 3 are a video with a
        // number, an offline course with a number, a video with a text id, and a text id without
        // the flag.
        if (i % 2 == 0)
            row["isVideo"] = true;
        else if (i % 4 == 1)
            row["isVideo"] = false; // the others carry no "isVideo" at all
        rows.push_back(row);
    }
    // Each page repeats the total page count, which tells a list when to stop asking.
    return successBody(Json{{"pageCount", pageCount}, {"pageList", rows}});
}

// make builds a new screen for each use and list takes the paged list out of that same screen, so
// both must name the same class. name only labels failures.
struct ListScreen {
    const char* name;
    std::function<std::shared_ptr<platform::ViewController>()> make;
    std::function<std::shared_ptr<QXPagedList>(platform::ViewController&)> list;
    const char* path;
    double rowHeight;
};

// Gives the list() of each screen class one signature that a ListScreen can hold. The static_cast
// is not checked at run time; it relies on make and list of an entry agreeing.
template <class Screen>
std::shared_ptr<QXPagedList> listOf(platform::ViewController& screen)
{
    return static_cast<Screen&>(screen).list();
}

// The order counts, because tests pick entries by index: 0 is hot courses, 1 my courses, 2 my
// videos and 3 recommended courses. An entry added in front of these would shift them.
const std::vector<ListScreen>& listScreens()
{
    static const std::vector<ListScreen> all = {
        {"hot courses", [] { return std::make_shared<QXMostPopCoursesViewController>(); },
         listOf<QXMostPopCoursesViewController>, "/wapi/hot/course", 110},
        {"my courses", [] { return std::make_shared<QXMyTopicViewController>(); }, listOf<QXMyTopicViewController>,
         "/wapi/me/myCourse", 330},
        {"my videos", [] { return std::make_shared<QXMyVideoViewController>(); }, listOf<QXMyVideoViewController>,
         "/wapi/me/ClassList", 60},
        {"recommended courses", [] { return std::make_shared<QXRecommendedCourseViewController>(); },
         listOf<QXRecommendedCourseViewController>, "/wapi/privateCustom/CourseDataList", 110},
        {"published offline courses", [] { return std::make_shared<QXOfflineCourseViewController>(); },
         listOf<QXOfflineCourseViewController>, "/wapi/me/myPublishedCourse", 110},
        {"appointments received", [] { return std::make_shared<QXPrivateViewController>(); }, listOf<QXPrivateViewController>,
         "/wapi/private/AppointmentList", 85},
        {"popular activities", [] { return std::make_shared<QXPopularActivitiesViewController>(); },
         listOf<QXPopularActivitiesViewController>, "/wapi/hot/activity", 110},
        {"popular events", [] { return std::make_shared<QXPopularEventsViewController>(); },
         listOf<QXPopularEventsViewController>, "/wapi/hot/event", 110},
        {"joined activities", [] { return std::make_shared<QXParInActivitiesViewController>(); },
         listOf<QXParInActivitiesViewController>, "/wapi/me/participateActivities", 380},
        {"my activities", [] { return std::make_shared<QXOutdoorViewController>(); }, listOf<QXOutdoorViewController>,
         "/wapi/me/myActivity", 110},
    };
    return all;
}

class CourseListsTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        // The same token stands in the queries the tests compare, as accessToken=tok.
        platform::UserDefaults::standardUserDefaults().setString("accessToken", "tok");
        for (const ListScreen& screen : listScreens())
            servePages(screen.path, 3);
        // The single classification has id 7, so picking it moves the ids of page 1 from 100 and
        // up to 70100 and up.
        server().server().setReply("GET", "/wapi/hot/classification",
                                   SampleReply::json(successBody(Json::array({Json{{"id", 7}, {"name", "太极"}}}))));
    }

    // Answers whatever page the request names, so the list alone decides the order. pageCount is
    // captured by value because the handler runs after this call has returned. Tests call this
    // again for a path to replace its reply.
    void servePages(const std::string& path, int pageCount)
    {
        server().server().setRoute("GET", path, [pageCount](const SampleRequest& request) {
            return SampleReply::json(coursePage(std::stoi(request.queryValue("page")), pageCount, request.queryValue("type")));
        });
    }

    // Keeps the new controller in the screen member and returns its list without waiting for rows,
    // so callers use runUntil before they look at any.
    std::shared_ptr<QXPagedList> open(const ListScreen& kind)
    {
        screen = kind.make();
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        return kind.list(*screen);
    }
    // nextPage is the page the list would ask for next, not the last one it got: after one page
    // that is 20 rows and 2, after three pages 60 rows and 4.
    static bool hasRows(const QXPagedList& list, size_t count, int nextPage)
    {
        return list.rows().size() == count && list.page().page() == nextPage;
    }
    // Gives the pages in the order they were asked since the log was last cleared. Duplicates stay
    // in, so a page asked twice shows up.
    std::vector<std::string> pagesAsked(const std::string& path)
    {
        std::vector<std::string> pages;
        for (const SampleRequest& request : server().server().requestsTo(path))
            pages.push_back(request.queryValue("page"));
        return pages;
    }
    // Layout runs first so that the content height takes in rows that have just arrived. The
    // target is content height less table height: 1200 in a table of 603 gives 597. Content
    // shorter than the table gives 0 instead of a negative offset.
    void scrollToEnd(platform::TableView& table)
    {
        window->layoutIfNeeded();
        platform::finger::scroll(table, {0, std::max(0.0, table.contentSize().height - table.frame().height())});
    }

    std::shared_ptr<platform::ViewController> screen;
};

// The query is compared as one string, so the order of its parameters counts as much as their
// values.
TEST_F(CourseListsTest, TheFilteredListsStartFromTheirPresetsAndAskPageOne)
{
    struct Case {
        const char* name;
        std::function<std::shared_ptr<platform::ViewController>()> make;
        const char* title;
        const char* path;
        const char* categoryLabel;
        const char* query;
    };
    // Returns a factory that sets the preset before the screen is pushed, so that it is in place
    // when page one is asked for. The inner function copies leibie, as it runs after the outer one
    // has returned.
    auto hot = [](int leibie) {
        return [leibie] {
            auto list = std::make_shared<QXMostPopCoursesViewController>();
            list->setLeibie(leibie);
            return std::static_pointer_cast<platform::ViewController>(list);
        };
    };
    // Preset 0 leaves category empty, 1 sends 1 and 2 sends 2. The 5 tries a value beyond these
    // and comes out like 2, label included.
    const std::vector<Case> cases = {
        {"all", hot(0), "热门课程", "/wapi/hot/course", "所有", "accessToken=tok&page=1&pageSize=20&type=&category=&screening="},
        {"online", hot(1), "热门课程", "/wapi/hot/course", "线上", "accessToken=tok&page=1&pageSize=20&type=&category=1&screening="},
        {"offline", hot(2), "热门课程", "/wapi/hot/course", "线下", "accessToken=tok&page=1&pageSize=20&type=&category=2&screening="},
        {"any other preset", hot(5), "热门课程", "/wapi/hot/course", "线下",
         "accessToken=tok&page=1&pageSize=20&type=&category=2&screening="},
        // Its second column reads 线上 over an empty value.
        {"my courses", [] { return std::make_shared<QXMyTopicViewController>(); }, "我的课程", "/wapi/me/myCourse", "线上",
         "accessToken=tok&page=1&pageSize=20&type=&category=&screening="},
        {"popular activities", [] { return std::make_shared<QXPopularActivitiesViewController>(); }, "热门活动",
         "/wapi/hot/activity", "所有", "accessToken=tok&page=1&pageSize=20&type=&category=&screening="},
        // Labels only, as for my courses.
        {"popular events", [] { return std::make_shared<QXPopularEventsViewController>(); }, "热门赛事", "/wapi/hot/event", "线上",
         "accessToken=tok&page=1&pageSize=20&type=&category=&screening="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, requests()[0] would belong to an earlier case.
        server().server().clearLog();
        screen = c.make();
        navigation->pushViewController(screen, false);
        auto& base = static_cast<QXScreen&>(*screen);
        EXPECT_EQ(base.textLabel()->text(), c.title);
        EXPECT_EQ(platform::finger::textOf(*platform::finger::findViewWithTag(*screen->view(), 11)), c.categoryLabel);
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
        EXPECT_EQ(server().server().requests()[0].path, c.path);
        EXPECT_EQ(server().server().requests()[0].query, c.query);
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CourseListsTest, EachListAsksTheNextPageNearItsEndWhileThePageCountAllows)
{
    for (const ListScreen& kind : listScreens()) {
        SCOPED_TRACE(kind.name);
        for (int pageCount : {1, 3}) {
            servePages(kind.path, pageCount);
            server().server().clearLog();
            auto list = open(kind);
            ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
            EXPECT_EQ(list->tableView()->rectForRowAtIndexPath({0, 3}).height(), kind.rowHeight);

            std::vector<std::string> expected{"1"};
            // With a page count of 1 the loop does not run and expected stays at page 1. With 3 it
            // waits for 40 rows and next page 3, then for 60 rows and next page 4.
            for (int page = 2; page <= pageCount; ++page) {
                scrollToEnd(*list->tableView());
                ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20 * size_t(page), page + 1); }));
                expected.push_back(std::to_string(page));
            }
            // One more scroll at the real end. A request beyond the page count would reach the log
            // with a delay, so the test settles before it reads the pages.
            scrollToEnd(*list->tableView());
            settle();
            EXPECT_EQ(pagesAsked(kind.path), expected);
            navigation->popViewControllerAnimated(false);
        }
    }
}

TEST_F(CourseListsTest, AFilterPickWhilePageTwoIsOnItsWayDropsThatPage)
{
    server().server().setRoute("GET", "/wapi/hot/course", [](const SampleRequest& request) {
        const int page = std::stoi(request.queryValue("page"));
        const Json body = coursePage(page, 3, request.queryValue("type"));
        // Page 2 is held whatever the filter, while the new filter's page 1 is answered at once.
        return page == 2 ? heldReply(body) : SampleReply::json(body);
    });
    auto list = open(listScreens()[0]);
    ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
    scrollToEnd(*list->tableView());
    // Pages 1 and 2 must both be with the server before the filter changes, or there would be no
    // late reply to drop.
    ASSERT_TRUE(server().server().waitForRequestCount(2, 5));

    auto& hot = static_cast<QXMostPopCoursesViewController&>(*screen);
    platform::finger::tap(*platform::finger::findViewWithTag(*hot.filterBar(), 32));
    auto chooser = std::dynamic_pointer_cast<QXFilterListViewController>(screen->presentedViewController());
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(runUntil([&] { return chooser->dataArr().size() == 1; }));
    tapTableRow(*window, *chooser->tableView(), 0);
    // The old list has 20 rows as well, so the size alone would pass too early. The first id tells
    // the two apart: 100 before, 10000 * 7 + 100 = 70100 after.
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 20 && list->rows()[0]["id"] == 70100; }));

    server().server().releaseHeld();
    settle();
    EXPECT_EQ(list->rows().size(), 20u) << "the old filter's page 2 never lands";
    EXPECT_EQ(list->page().page(), 2);
    // Rows of the old filter would have ids from 100 to 219. intValue reads the numeric ids and
    // the text ids alike.
    for (const Json& row : list->rows())
        EXPECT_GE(platform::intValue(row["id"]), 70100);
}

// The late reply ends the loading state and puts the header back to Normal, but its 20 rows are
// not taken over.
TEST_F(CourseListsTest, AReplyThatArrivesAfterAPushOnlyStopsTheHeader)
{
    for (const ListScreen& kind : listScreens()) {
        SCOPED_TRACE(kind.name);
        server().server().setReply("GET", kind.path, heldReply(coursePage(1, 3)));
        server().server().clearLog();
        auto list = open(kind);
        // The request has to be out before the screen is covered; the reply is released only once
        // isLiKai() reports the cover.
        ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
        EXPECT_TRUE(list->page().isLoading());
        navigation->pushViewController(std::make_shared<QXLogViewController>(), false);
        ASSERT_TRUE(static_cast<QXScreen&>(*screen).isLiKai());

        server().server().releaseHeld();
        ASSERT_TRUE(runUntil([&] { return !list->page().isLoading(); }));
        EXPECT_TRUE(list->rows().empty());
        EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(list->refreshView()->state(), platform::PullToRefreshHeader::State::Normal);
        // The cover and the list are both on the stack, so a single pop would leave the list there
        // for the next round.
        navigation->popToRootViewControllerAnimated(false);
    }
}

// The first four rows cover each shape that coursePage makes. The details get text even where the
// row holds a number: 100 arrives as "100".
TEST_F(CourseListsTest, CourseRowsOpenTheDetailsOfTheirKindWithTheirIdAsText)
{
    struct Case {
        int row;
        bool video;
        std::string id;
    };
    // Rows 0 and 2: video; 1: offline; 3: no "isVideo" at all, so offline.
    const std::vector<Case> cases = {{0, true, "100"}, {1, false, "101"}, {2, true, "102"}, {3, false, "103"}};
    for (size_t kind : {0u, 1u, 3u}) {
        SCOPED_TRACE(listScreens()[kind].name);
        auto list = open(listScreens()[kind]);
        ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
        for (const Case& c : cases) {
            // Cards are tall: the finger brings the row into view first.
            platform::finger::scroll(*list->tableView(), {0, list->tableView()->rectForRowAtIndexPath({0, c.row}).y()});
            window->layoutIfNeeded();
            auto cell = list->tableView()->cellForRowAtIndexPath({0, c.row});
            // My courses draws each row as the same card; the other two lists choose the cell by
            // kind. A row without a cell fails too, since casting an empty pointer gives an empty
            // pointer.
            const bool drawnAsItsKind = kind == 1 ? bool(std::dynamic_pointer_cast<QXMyTopicCell>(cell))
                                        : c.video ? bool(std::dynamic_pointer_cast<QXMostPopCell>(cell))
                                                  : bool(std::dynamic_pointer_cast<QXOfflineCell>(cell));
            EXPECT_TRUE(drawnAsItsKind) << c.row << (kind == 1 ? ": every joined course is a card" : "");

            tapTableRow(*window, *list->tableView(), c.row);
            EXPECT_TRUE(isCourseDetails(navigation->topViewController(), c.video, c.id)) << c.row;
            navigation->popViewControllerAnimated(false);
            // The next row is tapped on this same list, so there is no point in going on unless it
            // is back on top.
            ASSERT_EQ(navigation->topViewController(), screen);
        }
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(CourseListsTest, MyVideosShowLessonRowsThatOpenNothingAndAPullDownStartsOverAtPageOne)
{
    // The three rows differ in their time: a number, a number written as text, and none at all.
    server().server().setReply("GET", "/wapi/me/ClassList",
                               SampleReply::json(successBody(Json{{"pageCount", 1},
                                                         {"pageList", Json::array({
                                                                          {{"id", 1}, {"name", "起势"}, {"time", 1700000000}, {"imgUrl", ""}},
                                                                          {{"id", 2}, {"name", "野马分鬃"}, {"time", "1700086400"}},
                                                                          {{"id", 3}, {"name", "白鹤亮翅"}},
                                                                      })}})));
    auto list = open(listScreens()[2]);
    EXPECT_EQ(static_cast<QXScreen&>(*screen).textLabel()->text(), "我的视频");
    EXPECT_EQ(list->tableView()->frame(), platform::Rect(0, 64, 375, 603));
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 3; }));
    window->layoutIfNeeded();
    std::vector<std::string> shown;
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<QXClassCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        shown.push_back(cell->nameLab()->text() + " " + cell->timeLab()->text());
    }
    // Times are shown eight hours ahead of UTC: 1700000000 is 22:13:20 on 14 November in UTC and
    // reads 06:13:20 on the 15th. The second row is 86400 seconds, one day, later. A missing time
    // counts as 0, hence 08:00:00 on the first day of 1970.
    EXPECT_EQ(shown, (std::vector<std::string>{"起势 2023-11-15 06:13:20", "野马分鬃 2023-11-16 06:13:20",
                                               "白鹤亮翅 1970-01-01 08:00:00"}));
    tapTableRow(*window, *list->tableView(), 0);
    EXPECT_EQ(navigation->topViewController(), screen) << "a lesson row opens nothing";

    servePages("/wapi/me/ClassList", 2);
    server().server().clearLog();
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), {0, -80}));
    ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
    scrollToEnd(*list->tableView());
    ASSERT_TRUE(runUntil([&] { return hasRows(*list, 40, 3); }));
    // Back to the top, so that the pull does not start from the end just scrolled to.
    list->tableView()->setContentOffset({0, 0});
    ASSERT_TRUE(platform::finger::drag(*list->tableView(), {0, -80}));
    // From 40 rows down to 20, and from next page 3 back to 2: a refresh replaces the rows instead
    // of adding to them.
    ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
    // Row 19 of page 1 is 100 + 19, and 19 % 4 is 3, so its id is text.
    EXPECT_EQ(list->rows()[19]["id"], "119");
    EXPECT_EQ(pagesAsked("/wapi/me/ClassList"), (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(server().server().requests().back().query, "accessToken=tok&page=1&pageSize=20");
}

// The next page stays at 2 after a failure, so the same page can be asked again. Even a refusal
// that brings its own message shows no toast.
TEST_F(CourseListsTest, FailedPagesChangeNothingAndShowNothing)
{
    struct Case {
        const char* what;
        SampleReply reply;
    };
    // The third reply lacks nothing but its errcode. Were it accepted, the list would hold 21 rows
    // and a page count of 1, which the checks below would notice.
    const std::vector<Case> cases = {
        {"refused", SampleReply::json(Json{{"errcode", 5}, {"message", "登录已失效"}})},
        {"no JSON", SampleReply::text("<html>502 Bad Gateway</html>", 200, "text/html")},
        {"no errcode", SampleReply::json(Json{{"data", Json{{"pageCount", 1}, {"pageList", Json::array({{{"id", 1}}})}}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the good pages back, since the case before left its failing reply on this path.
        servePages("/wapi/hot/course", 3);
        auto list = open(listScreens()[0]);
        ASSERT_TRUE(runUntil([&] { return hasRows(*list, 20, 2); }));
        server().server().setReply("GET", "/wapi/hot/course", c.reply);
        scrollToEnd(*list->tableView());
        ASSERT_TRUE(runUntil([&] { return list->page().isReadyForMore(); }));
        EXPECT_TRUE(hasRows(*list, 20, 2));
        EXPECT_EQ(list->page().pageCount(), 3);
        EXPECT_TRUE(platform::Toast::history().empty());
        navigation->popViewControllerAnimated(false);
    }
}

} // namespace
