/*
 * Taps the rows of the side drawer in the launched app and checks where each tap leads. SetUp only
 * prepares the defaults; every test calls launch() itself, then tapRow opens the drawer if needed
 * and taps one row's cell. The result is read from the front tab's stack, the selected tab, the
 * drawer's own state, the share sheet or the requests the server recorded. A test that taps on
 * after a screen was pushed pops that screen first, so the next tap starts from the tab root
 * again.
 */
#include "tests/shell/LaunchedAppTest.h"

#include "account/QXFeedbackViewController.h"
#include "account/QXLoginViewController.h"
#include "activity/QXParInActivitiesViewController.h"
#include "activity/QXPopularActivitiesViewController.h"
#include "activity/QXPopularEventsViewController.h"
#include "app/QXLiftCell.h"
#include "app/QXVLMallViewController.h"
#include "app/liftView.h"
#include "coach/QXPopularCoachViewController.h"
#include "coach/QXPopularVenuesViewController.h"
#include "common/QXShare.h"
#include "course/plan/QXPrivateCustomViewController.h"
#include "course/video/QXMostPopCoursesViewController.h"
#include "course/video/QXMyTopicViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Finger.h"
#include "social/QXHomePageViewController.h"

#include <functional>
#include <typeinfo>

namespace {

class DrawerTest : public LaunchedAppTest {
protected:
    void SetUp() override
    {
        LaunchedAppTest::SetUp();
        // The key ends in the bundle's version string, so the flag counts for this version alone.
        // It is written here so that it is in place before any test launches.
        defaults().setBool("firstStart" + platform::Bundle::shortVersionString(), true);
    }
    // Opens the drawer from the tab root in front and taps a row, as the user does.
    void tapRow(int row)
    {
        // Skipped when a test has already opened the drawer.
        if (!tabs->isDrawerOpen())
            tabs->setToTheRightdian();
        auto table = tabs->drawer()->tableView();
        // The jump is not animated, so the row is in place when its cell is asked for on the next
        // line, even a low one such as row 12.
        table->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::Top, false);
        auto cell = table->cellForRowAtIndexPath({0, row});
        // A failed ASSERT leaves only this helper, not the calling test, which runs on with the
        // failure recorded. It also keeps a null cell from being dereferenced below.
        ASSERT_TRUE(cell) << row;
        platform::finger::tap(*cell);
    }
};

TEST_F(DrawerTest, ThirteenRowsWithTheirTitles)
{
    launch();
    const auto& titles = tabs->drawer()->dataArr();
    ASSERT_EQ(titles.size(), 13u);
    EXPECT_EQ(titles.front(), "我的账户");
    EXPECT_EQ(titles[9], "邀请朋友");
    EXPECT_EQ(titles.back(), "Vellin者商城");
    // The drawer is 375 - 60 = 315 wide, which leaves a strip of 60 beside it.
    EXPECT_EQ(tabs->drawer()->frame(), platform::Rect(0, 0, 375 - 60, 667));
}

TEST_F(DrawerTest, RowsWithoutLoginPushTheirScreensOnTheTabRootAndCloseTheDrawer)
{
    launch();
    using Check = std::function<bool(const std::shared_ptr<platform::ViewController>&)>;
    // The null pointer passed in only carries a type and is never dereferenced. The Check that
    // comes back is true for a controller of that type or of one derived from it.
    auto is = [](auto* sample) -> Check {
        using T = std::remove_pointer_t<decltype(sample)>;
        return [](const std::shared_ptr<platform::ViewController>& c) { return std::dynamic_pointer_cast<T>(c) != nullptr; };
    };
    // Row 9 needs no login here either, but it opens a sheet and pushes nothing, so it has its own
    // test.
    const std::pair<int, Check> rows[] = {
        {4, is(static_cast<QXMostPopCoursesViewController*>(nullptr))},
        {5, is(static_cast<QXPopularCoachViewController*>(nullptr))},
        {6, is(static_cast<QXPopularVenuesViewController*>(nullptr))},
        {7, is(static_cast<QXPopularActivitiesViewController*>(nullptr))},
        {8, is(static_cast<QXPopularEventsViewController*>(nullptr))},
        {12, is(static_cast<QXVLMallViewController*>(nullptr))},
    };
    for (const auto& [row, check] : rows) {
        tapRow(row);
        EXPECT_FALSE(tabs->isDrawerOpen()) << row;
        EXPECT_TRUE(check(top(0))) << row;
        EXPECT_TRUE(tabs->tabBar()->isHidden()) << row;
        // Without this pop the next row's screen would be pushed on top of this one instead of on
        // the tab root.
        stack(0)->popViewControllerAnimated(false);
    }
}

TEST_F(DrawerTest, RowsThatNeedALoginPushTheLoginScreenInstead)
{
    launch();
    for (int row : {1, 3, 10, 11}) {
        tapRow(row);
        auto login = std::dynamic_pointer_cast<QXLoginViewController>(top(0));
        ASSERT_TRUE(login) << row;
        // The login screen is given the tab root, the first controller of the stack, as its
        // fhController.
        EXPECT_EQ(login->fhController(), stack(0)->viewControllers().front()) << row;
        EXPECT_EQ(tabs->drawer()->chooseNum(), row) << "the row stays marked";
        stack(0)->popViewControllerAnimated(false);
    }
    // The same four rows in the same launch, now each leading to its own screen.
    logIn();
    tapRow(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXMyTopicViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);
    tapRow(3);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXParInActivitiesViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);
    tapRow(10);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXFeedbackViewController>(top(0)));
    stack(0)->popViewControllerAnimated(false);
    tapRow(11);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXPrivateCustomViewController>(top(0)));
}

TEST_F(DrawerTest, TheRowTappedLastStaysMarkedAcrossReopening)
{
    launch();
    tapRow(6);
    stack(0)->popViewControllerAnimated(false);
    // Opened directly, as tapRow would tap a row again and could move the mark this test looks
    // for.
    tabs->setToTheRightdian();
    auto table = tabs->drawer()->tableView();
    auto marked = std::dynamic_pointer_cast<QXLiftCell>(table->cellForRowAtIndexPath({0, 6}));
    // A neighbour that was not tapped, to show that the mark is on row 6 alone of the two.
    auto other = std::dynamic_pointer_cast<QXLiftCell>(table->cellForRowAtIndexPath({0, 5}));
    ASSERT_TRUE(marked && other);
    EXPECT_EQ(marked->bView()->backgroundColor(), platform::Color::rgb255(0x58, 0x58, 0x58));
    EXPECT_TRUE(other->bView()->backgroundColor().isClear());
    EXPECT_EQ(marked->nameLabel()->text(), "热门场馆");
}

TEST_F(DrawerTest, AccountRowGoesToTheMeTabThroughTheLoginGate)
{
    launch();
    tapRow(0);
    EXPECT_TRUE(std::dynamic_pointer_cast<QXLoginViewController>(top(0)));
    // Stopped at the login screen, the tap must not have switched the tab yet; only the second
    // tap, after logIn(), moves it to 3.
    EXPECT_EQ(tabs->selectedIndex(), 0);
    stack(0)->popViewControllerAnimated(false);

    logIn();
    tapRow(0);
    EXPECT_EQ(tabs->selectedIndex(), 3);
}

TEST_F(DrawerTest, ShowsRowBringsTheHomeTabToTheShowsFeed)
{
    logIn();
    launch();
    // Starts from another tab, since from tab 0 the check on selectedIndex below would pass even
    // if the row did nothing.
    tabs->tabBar()->setBeatingToIndex(1);
    ASSERT_EQ(tabs->selectedIndex(), 1);
    auto home = QXHomePageViewController::share();
    ASSERT_TRUE(home);
    tapRow(2);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(home->typeNum(), 1);
    EXPECT_FALSE(tabs->isDrawerOpen());
    // The feed is loaded after the tap returns, so the test waits for the request. It asks for
    // exactly one: two arriving together would let the wait run out.
    ASSERT_TRUE(runUntil([&] { return server().server().requestsTo("/wapi/homepage/show").size() == 1; }));
    EXPECT_EQ(server().server().requestsTo("/wapi/homepage/show")[0].query, "page=1&pageSize=20");
}

TEST_F(DrawerTest, InvitationOpensTheShareSheetWithTheAppLink)
{
    launch();
    tapRow(9);
    auto sheet = QXShare::current();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->titleStr(), "Vellin者");
    EXPECT_EQ(sheet->contentStr(), "精选课程，满足你的学习兴趣。");
    EXPECT_EQ(sheet->urlStr(), server().url("/wapi/shareData/downApplication"));
    // The sheet hangs on the window itself rather than in a tab's stack, which still holds just
    // its root below.
    EXPECT_EQ(sheet->superview().get(), delegate->window().get());
    EXPECT_FALSE(tabs->isDrawerOpen());
    EXPECT_EQ(stack(0)->viewControllers().size(), 1u);
}

} // namespace
