/*
 * Checks the blacklist screen, which fetches the blocked users, sorts them into sections by first
 * letter of their pinyin and unblocks a user when the row is swiped and deleted. The scripted list
 * and failures have to be set before the step that uses them: the list before opening, a failure
 * just before the fetch or unblocking it should hit. Results are read from the table, the recorded
 * calls and, once, the client's own list.
 */
#include "tests/chat/ContactsSampleScreenTest.h"

#include "chat/contacts/BlackListViewController.h"

namespace {

class BlackListScreenTest : public ContactsSampleScreenTest {
protected:
    // The fetch starts with the opening, so the main loop is drained for its answer and the window
    // laid out before a test reads rows.
    std::shared_ptr<BlackListViewController> openBlackList()
    {
        auto screen = open(BlackListViewController::initWithNibNameBundle());
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
        return screen;
    }
};

} // namespace

TEST_F(BlackListScreenTest, TheOpeningLoadsTheBlockedUsersIntoPinyinSections)
{
    // The names cover the sorting: two Latin ones in different case, a Chinese one filed under Z
    // for zhang, a character without a pinyin key and one that starts with a digit. The last two
    // share the # section.
    service().setBlockedList({"Berry", "9lives", "张三", "abc", "⺀"});
    auto screen = openBlackList();
    EXPECT_EQ(service().buddyCalls(), (std::vector<std::string>{"blocked"})) << "asked once, by the header's own loading";
    // Same first letter: by the whole key; no key sorts first.
    EXPECT_EQ(rowsOf(*screen->tableView(), screen->sectionTitles()),
              (std::vector<std::string>{"A:abc", "B:Berry", "Z:张三", "#:⺀", "#:9lives"}));
    EXPECT_EQ(screen->tableView()->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "Z", "#"}));
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(0).height(), 22);
    // Sections 0 to 25 stand for A to Z and 26 for #. Section 2 is C, which has nobody, so its
    // header has no height, while A at 0 has one and Z at 25 holds a row.
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(2).height(), 0);
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath({25, 0}).height(), 50);
    EXPECT_EQ(screen->slimeView()->state(), platform::PullToRefreshHeader::State::Normal);
    EXPECT_EQ(stack()->navigationBar()->titleLabel()->text(), "黑名单");
    shot("blacklist");
}

TEST_F(BlackListScreenTest, TheSwipedRowsButtonSaysDeleteInTheAppsChineseAndUnblocks)
{
    service().setBlockedList({"abc"});
    auto screen = openBlackList();
    ASSERT_TRUE(platform::finger::swipeToDelete(*screen->tableView(), {0, 0}));
    AppTest::shot("blacklist-swiped-row");
    // The button is found by its visible text, so an untranslated label would fail here;
    // confirmDelete, used further down, does not check the wording.
    ASSERT_TRUE(tapText("删除")) << "the button a finger taps says 删除";
    EXPECT_EQ(service().buddyCalls().back(), "unblock abc");
    EXPECT_TRUE(rowsOf(*screen->tableView()).empty());
}

TEST_F(BlackListScreenTest, NoBlockedUsersShowNoRowsHeadersOrIndex)
{
    auto screen = openBlackList();
    EXPECT_TRUE(rowsOf(*screen->tableView()).empty());
    EXPECT_TRUE(screen->tableView()->sectionIndexTitles().empty());
    EXPECT_EQ(screen->tableView()->contentSize().height, 0);

    // A failed fetch shows an empty list too.
    service().setBlockedList({"abc"});
    // The list now holds abc, so a fetch that got through would show a row.
    service().failNextBuddyCall(platform::ChatError::ServerTimeout);
    screen->reloadDataSource();
    EXPECT_TRUE(rowsOf(*screen->tableView()).empty());
}

TEST_F(BlackListScreenTest, UnblockingTheLastOfASectionTakesItsHeaderAndIndexTitleAndAFailureKeepsTheRow)
{
    service().setBlockedList({"abc", "Berry"});
    auto screen = openBlackList();
    // Armed after the opening, so the failure strikes the unblocking and not the first fetch.
    // Section 1 is B, so the swiped row is Berry.
    service().failNextBuddyCall(platform::ChatError::ServerNotReachable, "网络不通");
    ASSERT_TRUE(platform::finger::swipeToDelete(*screen->tableView(), {1, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*screen->tableView()));
    EXPECT_EQ(hints().back(), "网络不通");
    EXPECT_EQ(rowsOf(*screen->tableView(), screen->sectionTitles()), (std::vector<std::string>{"A:abc", "B:Berry"}));

    // The same row again, now without a failure: it must still be there to be swiped.
    ASSERT_TRUE(platform::finger::swipeToDelete(*screen->tableView(), {1, 0}));
    ASSERT_TRUE(platform::finger::confirmDelete(*screen->tableView()));
    EXPECT_EQ(service().buddyCalls().back(), "unblock Berry");
    EXPECT_EQ(rowsOf(*screen->tableView(), screen->sectionTitles()), (std::vector<std::string>{"A:abc"}));
    EXPECT_EQ(screen->tableView()->sectionIndexTitles(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(screen->tableView()->rectForHeaderInSection(1).height(), 0);
    // Emptied sections stay in the table without header or index title, so section numbers keep
    // their letters.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 27) << "the section stays";
    EXPECT_EQ(platform::ChatClient::shared().blockedList(), (std::vector<std::string>{"abc"}));
}
