/*
 * Pulls a table down with a simulated finger and checks when its refresh header asks for more
 * rows. ChatList is the delegate of both: it hands the table's scroll events to the header, and
 * the header calls back slimeRefreshStartRefresh() once the pull is long enough. From then until
 * endRefresh() the header is loading, holds the table open with a larger top inset and ignores
 * further pulls. The list can end the refresh from inside that callback or leave it to the test.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/kits/SlimeRefreshHeader.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDelegate.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A list as the chat writes one: its table's scrolling goes to the header, and the refresh asks
// for older rows (counted here), ending at once or when the test says.
class ChatList : public TableViewDelegate, public SlimeRefreshHeaderDelegate {
public:
    // The header hears of scrolling through these two calls alone. Without them no pull would
    // start a refresh.
    void scrollViewDidScroll(ScrollView& scrollView) override { header->scrollViewDidScroll(scrollView); }
    void scrollViewDidEndDraggingWillDecelerate(ScrollView& scrollView, bool) override { header->scrollViewDidEndDraging(scrollView); }
    void slimeRefreshStartRefresh(SlimeRefreshHeader& refreshing) override
    {
        ++refreshes;
        // Taken before endRefresh() below, which puts the inset back.
        insetWhileRefreshing = table->contentInset().top;
        if (endsAtOnce)
            refreshing.endRefresh();
    }

    std::shared_ptr<TableView> table;
    std::shared_ptr<SlimeRefreshHeader> header;
    int refreshes = 0;
    // -1 tells a list that was not refreshed from one refreshed with an inset of 0.
    double insetWhileRefreshing = -1;
    bool endsAtOnce = false;
};

class SlimeRefreshHeaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().reset();
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        list = std::make_shared<ChatList>();
        list->table = std::make_shared<TableView>(Rect(0, 0, 320, 480));
        list->table->setContentSize({320, 1000});
        list->table->setDelegate(list);
        list->header = std::make_shared<SlimeRefreshHeader>(320);
        list->header->setDelegate(list);
        list->table->addSubview(list->header);
    }
    void TearDown() override { RunLoop::main().reset(); }

    // A failed ASSERT here ends this helper but not the test that called it.
    void pull(double distance) { ASSERT_TRUE(finger::drag(*list->table, {0, -distance})); }

    std::shared_ptr<ChatList> list = std::make_shared<ChatList>();
};

TEST_F(SlimeRefreshHeaderTest, APullPastTheTriggerRefreshesOnceWhileTheFingerIsStillDown)
{
    struct Case {
        double distance;
        int refreshes;
    };
    // The trigger lies just above 64 points, and going far past it does not ask twice.
    const Case cases[] = {{40, 0}, {64, 0}, {65, 1}, {200, 1}};
    for (const Case& c : cases) {
        // A fresh list for each case: the header that refreshed at 65 is still loading and would
        // ignore the pull of 200.
        SetUp();
        pull(c.distance);
        EXPECT_EQ(list->refreshes, c.refreshes) << c.distance;
        if (c.refreshes)
            EXPECT_EQ(list->insetWhileRefreshing, SlimeRefreshHeader::kRestHeight) << "the spinner stays in sight";
    }
}

TEST_F(SlimeRefreshHeaderTest, WhileRefreshingAPullAsksNothingAndEndRefreshLetsTheNextOneThrough)
{
    pull(100);
    ASSERT_EQ(list->refreshes, 1);
    EXPECT_TRUE(list->header->isLoading());
    pull(100);
    EXPECT_EQ(list->refreshes, 1);
    list->header->endRefresh();
    EXPECT_FALSE(list->header->isLoading());
    EXPECT_EQ(list->table->contentInset().top, 0);
    EXPECT_EQ(list->table->contentOffset().y, 0) << "the list at rest goes back to its top";
    pull(100);
    EXPECT_EQ(list->refreshes, 2);
}

TEST_F(SlimeRefreshHeaderTest, EndedAtOnceTheHeaderIsBackAtRestAndKeepsTheOwnInset)
{
    list->endsAtOnce = true;
    list->header->setUpInset(10);
    EdgeInsets inset;
    inset.top = 10;
    list->table->setContentInset(inset);
    // 70 less the inset of 10 is a pull of 60, short of the trigger. The 90 below gets past it.
    pull(70);
    EXPECT_EQ(list->refreshes, 0) << "the list's own inset is not the pull";
    pull(90);
    EXPECT_EQ(list->refreshes, 1);
    EXPECT_FALSE(list->header->isLoading());
    EXPECT_EQ(list->table->contentInset().top, 10);
    EXPECT_EQ(list->header->pullDistance(), 0) << "the content went back to its top";
    // The refresh ends as soon as it starts, so the header is no longer loading while the finger
    // moves on. Something other than isLoading() has to hold back a second refresh.
    pull(300);
    EXPECT_EQ(list->refreshes, 2) << "one refresh per pull, however far it goes";
}

TEST_F(SlimeRefreshHeaderTest, TheDropStretchesWithThePullAndMayVanishWhenPushedBack)
{
    list->table->setContentOffset({0, -50});
    EXPECT_EQ(list->header->pullDistance(), 50);
    // The header's lower edge stays on the content's top at y = 0 and its height follows the pull.
    EXPECT_EQ(list->header->frame(), Rect(0, -50, 320, 50));
    list->table->setContentOffset({0, 0});
    EXPECT_EQ(list->header->frame(), Rect(0, -SlimeRefreshHeader::kRestHeight, 320, SlimeRefreshHeader::kRestHeight));
    EXPECT_FALSE(list->header->isHidden());
    list->header->setSlimeMissWhenGoingBack(true);
    list->table->setContentOffset({0, -20});
    EXPECT_FALSE(list->header->isHidden());
    // With the option on, the header hides once the content is back at its top, not on the way
    // there.
    list->table->setContentOffset({0, 0});
    EXPECT_TRUE(list->header->isHidden());
    EXPECT_EQ(list->refreshes, 0) << "code moving the content is no pull";
}

} // namespace
