/*
 * Drives a three-column filter bar and the paged list under it with simulated taps against a local
 * sample server, and checks the texts, the frames and the requests that go out. SetUp() gives the
 * chooser paths one shared reply; open() then puts a bar and its list on a bare screen. pick()
 * opens a column's chooser through openChooser() and taps a row, upon which the list reloads from
 * page 1 with the new values. The helpers work on the fixture's screen, bar and list, so these
 * must be set before a pick; the last test takes them from the real list screens instead of
 * open().
 */
#include "common/QXCategoryViewController.h"
#include "common/QXClassificationViewController.h"
#include "common/QXFilterBar.h"
#include "common/QXPagedList.h"
#include "common/QXScreeningViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "tests/shell/ScreenStackTest.h"
#include "tests/shell/TableRows.h"

#include "app/QXLogViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using platform::Json;
using sampleserver::SampleReply;
using sampleserver::SampleRequest;

namespace {

// A page of rows whose ids tell the page.
Json listPage(int page, int pageCount)
{
    Json rows = Json::array();
    // Page 2 gives ids 200 to 219. Twenty rows fill one page of the size the list asks for,
    // pageSize=20.
    for (int i = 0; i < 20; ++i)
        rows.push_back({{"id", page * 100 + i}});
    return successBody(Json{{"pageCount", pageCount}, {"pageList", rows}});
}

// Indexed by column: 0 opens screening, 1 category and 2 classification, so the order has to match
// the bar's columns.
const std::array<const char*, 3> kChooserPaths = {"/wapi/hot/screening", "/wapi/hot/category", "/wapi/hot/classification"};

// The list screens' own numbers, as the app shows them.
struct Expected {
    const char* name;
    QXFilterBar::Kind kind;
    const char* title;
    const char* path;
    std::array<const char*, 3> columnTitles;
    std::array<const char*, 3> defaults;
    std::array<const char*, 3> chooserTitles;
    // Sent as type= when a column's chooser loads. Kept per column because one list can mix them:
    // events use 4, 4 and 5.
    std::array<const char*, 3> codes;
};

// Built on the first call and kept for the whole run, so the QXFilterBar factories do not run
// during static initialisation.
const std::vector<Expected>& lists()
{
    static const std::vector<Expected> all = {
        {"coaches", QXFilterBar::popularCoaches(), "热门教练", "/wapi/hot/coach", {"筛选", "类别", "教练分类"},
         {"所有", "所有", "所有教练"}, {"教练筛选", "教练类别", "教练分类"}, {"2", "2", "2"}},
        {"venues", QXFilterBar::popularVenues(), "热门场馆", "/wapi/hot/venues", {"筛选", "类别", "场馆分类"},
         {"所有", "所有", "所有场馆"}, {"场馆筛选", "场馆类别", "场馆分类"}, {"3", "3", "3"}},
        {"activities", QXFilterBar::popularActivities(), "热门活动", "/wapi/hot/activity", {"筛选", "类别", "活动分类"},
         {"所有", "所有", "所有活动"}, {"活动筛选", "活动类别", "活动分类"}, {"4", "4", "4"}},
        {"events", QXFilterBar::popularEvents(), "热门赛事", "/wapi/hot/event", {"筛选", "类别", "赛事分类"},
         {"热门", "线上", "所有赛事"}, {"赛事筛选", "赛事类别", "赛事分类"}, {"4", "4", "5"}},
        {"hot courses", QXFilterBar::hotCourses(0), "热门课程", "/wapi/hot/course", {"筛选", "类别", "课程分类"},
         {"所有", "所有", "所有课程"}, {"课程筛选", "课程类别", "课程分类"}, {"1", "1", "1"}},
        {"my courses", QXFilterBar::myCourses(), "我的课程", "/wapi/me/myCourse", {"筛选", "类别", "课程分类"},
         {"热门", "线上", "所有课程"}, {"课程筛选", "课程类别", "课程分类"}, {"1", "1", "1"}},
    };
    return all;
}

class FilterBarTest : public ScreenStackTest {
protected:
    void SetUp() override
    {
        ScreenStackTest::SetUp();
        // Stored before any list asks, since the course list sends it as accessToken=tok.
        platform::UserDefaults::standardUserDefaults().setString("accessToken", "tok");
        for (const char* path : kChooserPaths) {
            // One id comes as the number 7 and one as the string "8", and both have to end up as
            // plain text in the list's query. The last name is long enough to be cut in its
            // column.
            server().server().setRoute("GET", path, [](const SampleRequest&) {
                return SampleReply::json(successBody(Json::array({Json{{"id", ""}, {"name", "全部"}}, Json{{"id", 7}, {"name", "太极"}},
                                                         Json{{"id", "8"}, {"name", "少儿跆拳道与女子防身术"}}})));
            });
        }
    }

    // A list screen with the bar and its list, as the popular lists build them; nothing asked yet.
    void open(const QXFilterBar::Kind& kind)
    {
        screen = std::make_shared<QXLogViewController>();
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        auto [filterBar, pagedList] = QXFilterBar::tieList(*screen, kind);
        bar = filterBar;
        list = pagedList;
        // Setting the route after tying is early enough, because the first request waits for
        // downData() or a pick. With 3 pages there is more to load after page 1.
        server().server().setRoute("GET", kind.path, [](const SampleRequest& request) {
            return SampleReply::json(listPage(std::stoi(request.queryValue("page")), 3));
        });
    }
    std::vector<SampleRequest> requestsTo(const std::string& path) { return server().server().requestsTo(path); }
    // Value labels are tagged 10 plus the column, arrows 20 plus the column and tap areas 30 plus
    // the column. The found view is dereferenced directly, so the tag has to exist in the bar.
    std::string labelText(int tag) { return platform::finger::textOf(*platform::finger::findViewWithTag(*bar, tag)); }

    // Taps the column, waits for the chooser's rows and taps one of them.
    void pick(int column, int row)
    {
        // A failed ASSERT in this helper ends only the helper; the test that called it goes on.
        auto chooser = openChooser(column);
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(runUntil([&] { return chooser->dataArr().size() == 3; }));
        tapTableRow(*window, *chooser->tableView(), row);
        ASSERT_FALSE(screen->presentedViewController());
    }
    std::shared_ptr<QXFilterListViewController> openChooser(int column)
    {
        platform::finger::tap(*platform::finger::findViewWithTag(*bar, 30 + column));
        window->layoutIfNeeded();
        // Null when nothing is presented or when it is not a filter list, so callers assert the
        // result before using it.
        return std::dynamic_pointer_cast<QXFilterListViewController>(screen->presentedViewController());
    }

    std::shared_ptr<QXLogViewController> screen;
    std::shared_ptr<QXFilterBar> bar;
    std::shared_ptr<QXPagedList> list;
};

TEST_F(FilterBarTest, SixListsShowTheirTextsAndAskTheirChoosersWithTheirTypeCodes)
{
    for (const Expected& expected : lists()) {
        SCOPED_TRACE(expected.name);
        open(expected.kind);
        EXPECT_EQ(expected.kind.title, expected.title);
        EXPECT_EQ(expected.kind.path, expected.path);
        // The bar ends at 64 + 44 = 108, where the list begins, and 559 more points bring the list
        // down to 667.
        EXPECT_EQ(bar->frame(), platform::Rect(0, 64, 375, 44));
        EXPECT_EQ(list->tableView()->frame(), platform::Rect(0, 108, 375, 559));
        std::vector<std::string> titles;
        // Untagged labels are the fixed column titles. The value labels are tagged 10 to 12 and
        // drop out here.
        for (const auto& view : bar->subviews())
            if (auto label = std::dynamic_pointer_cast<platform::Label>(view); label && label->tag() == 0)
                titles.push_back(label->text());
        EXPECT_EQ(titles, (std::vector<std::string>(expected.columnTitles.begin(), expected.columnTitles.end())));

        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(labelText(10 + column), expected.defaults[column]);
            // With an empty log, requests()[0] below is this chooser's request and not an earlier
            // column's.
            server().server().clearLog();
            auto chooser = openChooser(column);
            ASSERT_TRUE(chooser) << column;
            EXPECT_EQ(chooser->titStr(), expected.chooserTitles[column]);
            EXPECT_EQ(chooser->idStr(), expected.codes[column]);
            ASSERT_TRUE(server().server().waitForRequestCount(1, 5));
            EXPECT_EQ(server().server().requests()[0].path, kChooserPaths[column]);
            EXPECT_EQ(server().server().requests()[0].query, std::string("type=") + expected.codes[column]);
            EXPECT_EQ(column == 0, std::dynamic_pointer_cast<QXScreeningViewController>(chooser) != nullptr);
            EXPECT_EQ(column == 1, std::dynamic_pointer_cast<QXCategoryViewController>(chooser) != nullptr);
            EXPECT_EQ(column == 2, std::dynamic_pointer_cast<QXClassificationViewController>(chooser) != nullptr);
            // Its rows in, its request is logged before the next column's log starts.
            ASSERT_TRUE(runUntil([&] { return chooser->dataArr().size() == 3; }));
            screen->dismissViewControllerAnimated(false);
        }
        navigation->popViewControllerAnimated(false);
    }
}

// Column 2 feeds type and column 0 feeds screening. A pick changes one value, and the request
// repeats the current values of the other columns with it.
TEST_F(FilterBarTest, APickShowsInItsColumnAndAsksPageOneWithEveryColumnsValue)
{
    open(QXFilterBar::myCourses());
    list->downData();
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 20; }));
    // 559 is the table's height, so this offset brings the last row to the bottom edge. That makes
    // the list fetch page 2 and grow from 20 to 40 rows.
    platform::finger::scroll(*list->tableView(), {0, list->tableView()->contentSize().height - 559});
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 40; }));

    server().server().clearLog();
    pick(2, 1);
    EXPECT_EQ(labelText(12), "太极");
    EXPECT_EQ(bar->typeStr(), "7");
    // Checked before page 1 has come in: dropping the rows at the pick would show an empty table
    // while it loads.
    EXPECT_EQ(list->rows().size(), 40u) << "the rows stay until page 1 replaces them";
    ASSERT_TRUE(runUntil([&] { return list->rows().size() == 20; }));
    auto asked = requestsTo("/wapi/me/myCourse");
    ASSERT_EQ(asked.size(), 1u);
    // Compared as one string, so the order of the parameters counts too, and a column without a
    // pick still sends its key.
    EXPECT_EQ(asked[0].query, "accessToken=tok&page=1&pageSize=20&type=7&category=&screening=");

    // Picks in two columns combine; the same pick again still reloads page 1.
    pick(0, 2);
    // Two identical picks have to give two requests; with the one from pick(2, 1) that makes 3.
    pick(0, 2);
    ASSERT_TRUE(runUntil([&] { return requestsTo("/wapi/me/myCourse").size() == 3; }));
    asked = requestsTo("/wapi/me/myCourse");
    for (size_t i = 1; i < asked.size(); ++i)
        EXPECT_EQ(asked[i].query, "accessToken=tok&page=1&pageSize=20&type=7&category=&screening=8");
    EXPECT_EQ(labelText(10), "少儿跆拳道与女子防身术");

    // An item whose id means all takes the column back to all.
    pick(2, 0);
    // The label takes the row's own name, 全部, and does not return to the column's first text,
    // 所有课程.
    EXPECT_EQ(labelText(12), "全部");
    EXPECT_EQ(bar->typeStr(), "");
}

// A column is 125 points wide and its value may take 125 - 35 = 90 of them. With 15 before the
// text, 5 of gap and 10 of arrow, a cut name's arrow ends at 120, 5 short of the next column.
TEST_F(FilterBarTest, ALongNameIsCutAndItsArrowSitsFivePointsAfterIt)
{
    open(QXFilterBar::popularCoaches());
    const double column = 375.0 / 3;
    pick(0, 2);
    auto value = platform::finger::findViewWithTag(*bar, 10);
    auto arrow = platform::finger::findViewWithTag(*bar, 20);
    EXPECT_DOUBLE_EQ(value->frame().width(), column - 35) << "cut";
    EXPECT_EQ(value->frame().height(), 15);
    EXPECT_DOUBLE_EQ(arrow->frame().x(), value->frame().maxX() + 5);
    EXPECT_EQ(arrow->frame().size, platform::Size(10, 10));

    pick(1, 1);
    auto shortValue = platform::finger::findViewWithTag(*bar, 11);
    const double shortWidth = platform::TextMeasure::current().width("太极", platform::Font::systemFont(14));
    // Guards the checks below: a name that did not fit would be cut to 90 and could not have its
    // measured width.
    ASSERT_LT(shortWidth, column - 35);
    EXPECT_DOUBLE_EQ(shortValue->frame().width(), shortWidth);
    EXPECT_DOUBLE_EQ(shortValue->frame().x(), column + 15);
    EXPECT_DOUBLE_EQ(platform::finger::findViewWithTag(*bar, 21)->frame().x(), column + 15 + shortWidth + 5);
    EXPECT_EQ(platform::finger::findViewWithTag(*bar, 21)->frame().y(), 25.5);
}

TEST_F(FilterBarTest, LeavingAChooserByItsBackButtonChangesNothingAndAsksNothing)
{
    open(QXFilterBar::popularEvents());
    server().server().clearLog();
    for (int column = 0; column < 3; ++column) {
        auto chooser = openChooser(column);
        ASSERT_TRUE(chooser);
        // The wait matters because the loading overlay covers the back button until the reply is
        // in.
        ASSERT_TRUE(runUntil([&] { return chooser->dataArr().size() == 3; }));
        platform::finger::tap(*chooser->fhBut());
        EXPECT_FALSE(screen->presentedViewController());
    }
    // Only the list's own path is checked, since opening the three choosers did send requests of
    // their own.
    EXPECT_TRUE(requestsTo("/wapi/hot/event").empty());
    EXPECT_EQ(labelText(10), "热门");
    EXPECT_EQ(labelText(11), "线上");
    EXPECT_EQ(bar->query(), "type=&category=&screening=");
}

// The list screens themselves, each with its bar, its list and its own rows.
struct ListScreen {
    const char* name;
    // A function, so that each screen is created when its turn comes and not while the table is
    // being built.
    std::function<std::shared_ptr<QXLogViewController>()> make;
    const char* path;
};

template <class Screen>
ListScreen listScreen(const char* name, const char* path)
{
    return {name, [] { return std::make_shared<Screen>(); }, path};
}

// A screen of another class gives two null pointers, which lets the caller try one class after
// another on the same screen.
template <class Screen>
std::pair<std::shared_ptr<QXFilterBar>, std::shared_ptr<QXPagedList>> barAndList(const std::shared_ptr<QXLogViewController>& screen)
{
    auto typed = std::dynamic_pointer_cast<Screen>(screen);
    return typed ? std::make_pair(typed->filterBar(), typed->list()) : std::make_pair(nullptr, nullptr);
}

// Each screen is scrolled to the end of 40 rows and then reduced to 4. An offset kept from the
// long list would point past the end of the short one, with no row in view.
TEST_F(FilterBarTest, APickMadeAtTheEndOfALongListShowsItsNewRowsFromTheTop)
{
    const ListScreen screens[] = {
        listScreen<QXMostPopCoursesViewController>("hot courses", "/wapi/hot/course"),
        listScreen<QXMyTopicViewController>("my courses", "/wapi/me/myCourse"),
        listScreen<QXPopularCoachViewController>("popular coaches", "/wapi/hot/coach"),
        listScreen<QXPopularVenuesViewController>("popular venues", "/wapi/hot/venues"),
        listScreen<QXPopularActivitiesViewController>("popular activities", "/wapi/hot/activity"),
        listScreen<QXPopularEventsViewController>("popular events", "/wapi/hot/event"),
    };
    for (const ListScreen& shown : screens) {
        SCOPED_TRACE(shown.name);
        // Two full pages unfiltered; a picked classification has four rows.
        server().server().setRoute("GET", shown.path, [](const SampleRequest& request) {
            // pick(2, 1) sets type=7 and so skips this branch: the reply is then one page with ids
            // 900 to 903.
            if (request.queryValue("type").empty())
                return SampleReply::json(listPage(std::stoi(request.queryValue("page")), 2));
            Json rows = Json::array();
            for (int i = 0; i < 4; ++i)
                rows.push_back({{"id", 900 + i}});
            return SampleReply::json(successBody(Json{{"pageCount", 1}, {"pageList", rows}}));
        });
        screen = shown.make();
        navigation->pushViewController(screen, false);
        window->layoutIfNeeded();
        // Tries the screen as one class after another. A null pair is skipped, so only a cast that
        // fits sets bar and list.
        for (auto found : {barAndList<QXMostPopCoursesViewController>(screen), barAndList<QXMyTopicViewController>(screen),
                           barAndList<QXPopularUsersViewController>(screen), barAndList<QXPopularActivitiesViewController>(screen),
                           barAndList<QXPopularEventsViewController>(screen)}) {
            if (found.first)
                std::tie(bar, list) = found;
        }
        ASSERT_TRUE(bar && list);
        auto& table = *list->tableView();
        // Nothing calls downData() here: these screens load their first page themselves once
        // shown.
        ASSERT_TRUE(runUntil([&] { return list->rows().size() == 20; }));
        // The finger goes to the end, which brings page 2, and to its end again.
        ASSERT_TRUE(platform::finger::scroll(table, table.maximumContentOffset()));
        ASSERT_TRUE(runUntil([&] { return list->rows().size() == 40; }));
        window->layoutIfNeeded();
        // Page 2 doubled the rows, so the offset reached by the first scroll is no longer the end.
        ASSERT_TRUE(platform::finger::scroll(table, table.maximumContentOffset()));
        // Without a real offset to give up, the check for the top after the pick would prove
        // nothing.
        ASSERT_GT(table.contentOffset().y, 0);

        pick(2, 1);
        ASSERT_TRUE(runUntil([&] { return list->rows().size() == 4; }));
        window->layoutIfNeeded();
        EXPECT_EQ(table.contentOffset(), table.minimumContentOffset()) << "the new rows from their top";
        EXPECT_LE(table.contentOffset().y, table.maximumContentOffset().y);
        ASSERT_FALSE(table.visibleCells().empty()) << "rows show, not the space past their end";
        EXPECT_EQ(table.indexPathForCell(*table.visibleCells().front()), (std::optional<platform::IndexPath>{{0, 0}}));
        navigation->popViewControllerAnimated(false);
    }
}

} // namespace
