#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDelegate.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A list screen as the app writes one: it forwards its table's scrolling to the header and
// answers the header's questions.
class ListScreen : public TableViewDelegate, public PullToRefreshHeaderDelegate {
public:
    void scrollViewDidScroll(ScrollView& scrollView) override
    {
        if (header)
            header->scrollViewDidScroll(scrollView);
    }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) override
    {
        if (header)
            header->scrollViewDidEndDragging(scrollView);
    }

    void egoRefreshTableHeaderDidTriggerRefresh(PullToRefreshHeader&) override
    {
        ++refreshes;
        loading = true;
    }
    bool egoRefreshTableHeaderDataSourceIsLoading(PullToRefreshHeader&) override { return loading; }
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(PullToRefreshHeader&) override
    {
        return lastUpdated;
    }

    std::shared_ptr<PullToRefreshHeader> header;
    int refreshes = 0;
    bool loading = false;
    std::optional<double> lastUpdated;
};

// Answers only what it must: no last-updated date.
class PlainScreen : public PullToRefreshHeaderDelegate {
public:
    void egoRefreshTableHeaderDidTriggerRefresh(PullToRefreshHeader&) override {}
    bool egoRefreshTableHeaderDataSourceIsLoading(PullToRefreshHeader&) override { return false; }
};

class PullToRefreshHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        ASSERT_TRUE(TimeZone::setDefault("Asia/Shanghai"));
        table->setContentSize({320, 1000});
        table->setDelegate(screen);
        screen->header = PullToRefreshHeader::initWithFrame(Rect(0, -400, 320, 400));
        screen->header->setDelegate(screen);
        table->addSubview(screen->header);
    }
    void TearDown() override
    {
        TimeZone::resetDefault();
        RunLoop::main().reset();
    }

    PullToRefreshHeader& header() { return *screen->header; }
    // The finger pulls the content down by the distance and lets go.
    void pull(double distance) { ASSERT_TRUE(finger::drag(*table, {0, -distance})); }

    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
};

TEST_F(PullToRefreshHeaderTest, PullingPastSixtyFivePointsAndLettingGoRefreshesOnce)
{
    EXPECT_EQ(header().statusLabel()->text(), "下拉可以刷新");
    pull(100);

    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(header().state(), PullToRefreshHeader::State::Loading);
    EXPECT_EQ(header().statusLabel()->text(), "加载中...");
    EXPECT_TRUE(header().activityView()->isAnimating());
}

TEST_F(PullToRefreshHeaderTest, AShortPullDoesNotRefresh)
{
    const std::vector<double> distances = {10, 50, 64};
    for (double distance : distances) {
        SCOPED_TRACE(distance);
        pull(distance);
        EXPECT_EQ(screen->refreshes, 0);
        EXPECT_EQ(header().state(), PullToRefreshHeader::State::Normal);
        EXPECT_EQ(header().statusLabel()->text(), "下拉可以刷新");
    }
}

TEST_F(PullToRefreshHeaderTest, APullWhileLoadingDoesNotRefreshAgain)
{
    pull(100);
    ASSERT_EQ(screen->refreshes, 1);
    pull(120);
    EXPECT_EQ(screen->refreshes, 1);

    // Loading done: the next pull refreshes again.
    screen->loading = false;
    header().dataSourceDidFinishedLoading(*table);
    EXPECT_EQ(header().state(), PullToRefreshHeader::State::Normal);
    EXPECT_FALSE(header().activityView()->isAnimating());
    EXPECT_EQ(table->contentInset().top, 0);
    pull(100);
    EXPECT_EQ(screen->refreshes, 2);
}

TEST_F(PullToRefreshHeaderTest, TheStatusTellsWhetherLettingGoWouldRefresh)
{
    ASSERT_TRUE(table->dragBegan());
    table->dragMoved({0, -80});
    EXPECT_EQ(header().state(), PullToRefreshHeader::State::Pulling);
    EXPECT_EQ(header().statusLabel()->text(), "松开即可刷新");

    // Back above the threshold before letting go: nothing happens.
    table->dragMoved({0, -30});
    EXPECT_EQ(header().statusLabel()->text(), "下拉可以刷新");
    table->dragEnded({0, -1});
    EXPECT_EQ(screen->refreshes, 0);
}

TEST_F(PullToRefreshHeaderTest, WhileLoadingTheTableKeepsUpToSixtyPointsOnTop)
{
    pull(100);
    ASSERT_EQ(header().state(), PullToRefreshHeader::State::Loading);
    const std::vector<std::pair<double, double>> offsetsAndInsets = {{-100, 60}, {-60, 60}, {-30, 30}, {40, 0}};
    for (const auto& [offset, inset] : offsetsAndInsets) {
        SCOPED_TRACE(offset);
        table->setContentOffset({0, offset});
        EXPECT_EQ(table->contentInset().top, inset);
    }
}

TEST_F(PullToRefreshHeaderTest, TheLastUpdatedLineShowsTheDelegatesDate)
{
    screen->lastUpdated = 1797402600; // 2026-12-16 14:30 in Shanghai
    header().refreshLastUpdatedDate();
    EXPECT_EQ(header().lastUpdatedLabel()->text(), "最后更新: 2026-12-16 14:30");

    // Finishing a load refreshes the line with the delegate's new date.
    pull(100);
    screen->lastUpdated = 1797402600 + 3600;
    header().dataSourceDidFinishedLoading(*table);
    EXPECT_EQ(header().lastUpdatedLabel()->text(), "最后更新: 2026-12-16 15:30");
}

TEST_F(PullToRefreshHeaderTest, ADelegateWithoutADateLeavesTheLastUpdatedLineEmpty)
{
    auto plain = std::make_shared<PlainScreen>();
    header().setDelegate(plain);
    header().refreshLastUpdatedDate();
    EXPECT_EQ(header().lastUpdatedLabel()->text(), "");
}

TEST_F(PullToRefreshHeaderTest, TheTextColourAppliesToBothLines)
{
    const Color colour = Color::rgb255(0x24, 0xC3, 0xBE);
    auto styled = PullToRefreshHeader::initWithFrameArrowImageNameTextColor(Rect(0, -400, 320, 400), "blueArrow", colour);
    EXPECT_EQ(styled->statusLabel()->textColor(), colour);
    EXPECT_EQ(styled->lastUpdatedLabel()->textColor(), colour);
}


// A screen whose refresh is done inside the call, as lists of what the app holds are.
class AtOnceScreen : public PlainScreen {
public:
    void egoRefreshTableHeaderDidTriggerRefresh(PullToRefreshHeader& header) override
    {
        ++refreshes;
        if (table)
            header.dataSourceDidFinishedLoading(*table);
    }
    std::shared_ptr<TableView> table;
    int refreshes = 0;
};

TEST_F(PullToRefreshHeaderTest, ARefreshEndedInsideItsOwnCallLeavesTheHeaderAtRest)
{
    auto atOnce = std::make_shared<AtOnceScreen>();
    atOnce->table = table;
    header().setDelegate(atOnce);
    pull(100);
    EXPECT_EQ(atOnce->refreshes, 1);
    EXPECT_EQ(header().state(), PullToRefreshHeader::State::Normal);
    RunLoop::main().advance(1);
    EXPECT_EQ(table->contentInset().top, 0) << "no loading inset left behind";
}

} // namespace

TEST_F(PullToRefreshHeaderTest, ALoadStartedFromCodeShowsTheHeaderAndAsksOnce)
{
    header().setLoadingWithExpansion(*table);
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_EQ(header().state(), PullToRefreshHeader::State::Loading);
    EXPECT_EQ(table->contentInset().top, PullToRefreshHeader::loadingInset);
    EXPECT_EQ(table->contentOffset().y, -PullToRefreshHeader::loadingInset) << "the header in sight";

    header().setLoadingWithExpansion(*table);
    EXPECT_EQ(screen->refreshes, 1) << "already loading";
    screen->loading = false;
    header().dataSourceDidFinishedLoading(*table);
    RunLoop::main().advance(1);
    EXPECT_EQ(table->contentOffset().y, 0) << "back up when done";
    EXPECT_EQ(table->contentInset().top, 0);
    header().setLoadingWithExpansion(*table);
    EXPECT_EQ(screen->refreshes, 2);
}
