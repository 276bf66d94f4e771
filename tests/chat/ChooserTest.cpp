/*
 * Drives the contact choosers and the member grid through simulated taps and typing, and checks
 * what they list, tick and hand over. Opener plays the delegate: it supplies the names and stores
 * each finished selection as plain strings, so a test can compare whole vectors. The fixture
 * pushes a chooser over a bare root screen, so a chooser that has closed shows as the root being
 * back on top of the stack. Names, buddies and the delegate are set before the push, because the
 * rows are read right after it. The grid and tile tests need no chooser and work on the views
 * directly.
 */
#include "tests/chat/ContactsSampleScreenTest.h"

#include "chat/contacts/ContactSelectionViewController.h"
#include "chat/contacts/ContactView.h"
#include "chat/contacts/IMChooseViewController.h"
#include "chat/contacts/IMRemarkImageView.h"
#include "chat/contacts/IMSearchBar.h"
#include "chat/contacts/IMSearchDisplayController.h"
#include "chat/contacts/RealtimeSearchUtil.h"
#include "platform/ui/TextField.h"

#include <any>

using platform::ChatBuddy;

namespace {

// Supplies names and keeps what the chooser hands back, answering as told.
class Opener : public IMChooseViewDelegate {
public:
    std::optional<std::vector<std::any>> viewControllerLoadDataSource(IMChooseViewController&) override
    {
        if (!supplies)
            return std::nullopt;
        // Each string is wrapped in its own std::any, so the blocks that read the records have to
        // cast to std::string. An empty name list gives an empty vector, which is not the same
        // answer as nullopt.
        return std::vector<std::any>(names.begin(), names.end());
    }
    // Takes records that hold a string or a ChatBuddy and reduces both to a name. The pointer form
    // of any_cast yields null on a mismatch instead of throwing, so a record of another type is
    // left out and shows up as a shorter list.
    std::optional<bool> viewControllerDidFinishSelectedSources(IMChooseViewController&, const std::vector<std::any>& chosen) override
    {
        std::vector<std::string> got;
        for (const auto& record : chosen) {
            if (const auto* name = std::any_cast<std::string>(&record))
                got.push_back(*name);
            else if (const auto* buddy = std::any_cast<ChatBuddy>(&record))
                got.push_back(buddy->username);
        }
        // Stored before the answer goes back, and stored even when nothing was chosen, so the size
        // of delivered counts the calls.
        delivered.push_back(got);
        return answer;
    }

    bool supplies = true;
    std::vector<std::string> names;
    // False keeps the chooser on the stack after it has handed over its rows; true lets it close.
    bool answer = true;
    // One inner list per finished selection, in the order the records were handed over.
    std::vector<std::vector<std::string>> delivered;
};

class ChooserTest : public ContactsSampleScreenTest {
protected:
    // Opens a root first so that the pushed screen has something to return to. The push is not
    // animated, and the drain and layout run queued work and place the rows before a test looks at
    // them.
    void pushOver(const std::shared_ptr<platform::ViewController>& screen)
    {
        root_ = std::make_shared<platform::ViewController>();
        open(root_);
        stack()->pushViewController(screen, false);
        platform::RunLoop::main().drain();
        window().layoutIfNeeded();
    }
    // Builds a chooser over the names in opener_, which must be filled in beforehand. Passing
    // false leaves out the block that gives a record its string, and the records then land in no
    // section.
    std::shared_ptr<IMChooseViewController> openChooser(bool withStrings = true)
    {
        auto chooser = IMChooseViewController::initWithNibNameBundle();
        chooser->setDelegate(opener_);
        if (withStrings)
            chooser->objectComparisonStringBlock = [](const std::any& record) { return std::any_cast<std::string>(record); };
        chooser->comparisonObjectSelector = [](const std::any& a, const std::any& b) {
            return std::any_cast<std::string>(a) < std::any_cast<std::string>(b);
        };
        // The chooser stores this block, so the block holds it weakly; a strong capture would make
        // the chooser own itself and never be freed.
        chooser->cellForRowAtIndexPath = [weak = std::weak_ptr<IMChooseViewController>(chooser)](platform::TableView& table,
                                                                                           const platform::IndexPath& indexPath) {
            auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "Cell");
            // The data source is grouped like the table, section first and then row, so {1, 0}
            // reads dataSource()[1][0].
            if (auto chooser = weak.lock())
                cell->textLabel()->setText(std::any_cast<std::string>(chooser->dataSource()[size_t(indexPath.section)][size_t(indexPath.row)]));
            return cell;
        };
        pushOver(chooser);
        return chooser;
    }
    // Ticks a row by touch rather than by calling the table's delegate. The row is scrolled into
    // view and laid out first, since a tap needs a cell on screen. The assertion on the cell
    // leaves this helper only: the test that called it records the failure and runs on.
    void tickRow(platform::TableView& table, const platform::IndexPath& indexPath)
    {
        window().layoutIfNeeded();
        table.scrollToRowAtIndexPath(indexPath, platform::TableViewScrollPosition::None, false);
        window().layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath(indexPath);
        ASSERT_TRUE(cell);
        platform::finger::tap(*cell->contentView());
    }

    std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
    std::shared_ptr<platform::ViewController> root_;
};

} // namespace

TEST_F(ChooserTest, TickedRowsReachTheDelegateInTheOrderTicked)
{
    // Supplied out of order on purpose: amy and ann are sorted into section 0, bob into section 1,
    // and 9z, which starts with no letter, goes under # at the end.
    opener_->names = {"bob", "amy", "ann", "9z"};
    auto chooser = openChooser();
    EXPECT_EQ(rowsOf(*chooser->tableView(), chooser->sectionTitles()), (std::vector<std::string>{"A:amy", "A:ann", "B:bob", "#:9z"}));
    EXPECT_EQ(chooser->tableView()->sectionIndexTitles(), (std::vector<std::string>{"A", "B", "#"}));
    // An empty string belongs to no section and gives -1, while bob gives 1, the place of B among
    // the titles.
    EXPECT_EQ(chooser->sectionForString(""), -1);
    EXPECT_EQ(chooser->sectionForString("bob"), 1);

    ASSERT_TRUE(tapText("选择"));
    EXPECT_TRUE(chooser->tableView()->isEditing());
    EXPECT_TRUE(shows("完成"));
    // Untick a row never ticked: nothing; tick bob, amy, then bob off and on again.
    chooser->tableViewDidDeselectRowAtIndexPath(*chooser->tableView(), {0, 1});
    // {1, 0} is bob and {0, 0} is amy, the reverse of their order on screen, so the later checks
    // can tell tick order from row order.
    tickRow(*chooser->tableView(), {1, 0});
    tickRow(*chooser->tableView(), {0, 0});
    // Reports amy as selected again without a tap, to show that the path is not added to the
    // selection twice.
    chooser->tableViewDidSelectRowAtIndexPath(*chooser->tableView(), {0, 0});
    EXPECT_EQ(chooser->selectedIndexPaths(), (std::vector<platform::IndexPath>{{1, 0}, {0, 0}})) << "a second tick counts once";
    shot("chooser");

    // The delegate still receives the rows when it answers false; just the closing is held back.
    // The same selection can then be finished again with true.
    opener_->answer = false;
    ASSERT_TRUE(tapText("完成"));
    ASSERT_EQ(opener_->delivered.size(), 1u);
    EXPECT_EQ(opener_->delivered[0], (std::vector<std::string>{"bob", "amy"}));
    EXPECT_EQ(stack()->topViewController(), chooser) << "NO keeps it open";

    opener_->answer = true;
    chooser->doneAction();
    EXPECT_EQ(stack()->topViewController(), root_);
}

TEST_F(ChooserTest, NothingTickedHandsOverAnEmptyListAndNoStringsListNothing)
{
    opener_->names = {"amy"};
    auto chooser = openChooser(false);
    // The name was supplied, yet without the string block it cannot be put under a title, so there
    // are neither rows nor index letters.
    EXPECT_TRUE(rowsOf(*chooser->tableView()).empty()) << "without a string every section stays empty";
    EXPECT_TRUE(chooser->tableView()->sectionIndexTitles().empty());
    ASSERT_TRUE(tapText("选择"));
    ASSERT_TRUE(tapText("完成"));
    ASSERT_EQ(opener_->delivered.size(), 1u);
    EXPECT_TRUE(opener_->delivered[0].empty());
    EXPECT_EQ(stack()->topViewController(), root_);
}

TEST_F(ChooserTest, TheBuddyChooserLocksThePreTickedNamesAndLeavesThemOutOfTheResult)
{
    service().setBuddies({{"amy", ChatBuddy::Both, false}, {"Bob", ChatBuddy::Both, false}, {"ann", ChatBuddy::Both, false},
                          {"asked", ChatBuddy::None, true}});
    // Bob is a buddy and nobody is not. The count in the button below is 1, so a pre-ticked name
    // without a matching row adds nothing.
    auto selection = ContactSelectionViewController::initWithBlockSelectedUsernames({"Bob", "nobody"});
    selection->setDelegate(opener_);
    pushOver(selection);
    auto table = selection->tableView();
    EXPECT_EQ(rowsOf(*table, selection->sectionTitles()), (std::vector<std::string>{"A:amy", "A:ann", "B:Bob"}))
        << "follow state 0 is not offered";
    EXPECT_EQ(stack()->navigationBar()->titleLabel()->text(), "选择联系人");
    EXPECT_TRUE(table->isEditing());
    window().layoutIfNeeded();
    auto bob = table->cellForRowAtIndexPath({1, 0});
    ASSERT_TRUE(bob);
    EXPECT_TRUE(bob->isSelected()) << "pre-ticked";
    EXPECT_FALSE(bob->showsTickCircle()) << "locked";
    EXPECT_EQ(selection->doneButton()->titleForState(platform::ControlStateNormal), "完成(1)");
    platform::finger::tap(*bob->contentView());
    EXPECT_EQ(selection->selectedContacts().size(), 1u) << "a locked row takes no tap";

    // {0, 1} is ann. With the locked Bob the count goes from 1 to 2.
    tickRow(*table, {0, 1});
    EXPECT_EQ(selection->doneButton()->titleForState(platform::ControlStateNormal), "完成(2)");
    auto heads = platform::finger::findViewsOfType<IMRemarkImageView>(*selection->footerScrollView());
    ASSERT_EQ(heads.size(), 2u);
    // The heads are squares as high as the footer, set side by side in tick order: Bob, ticked
    // from the start, at x = 0 and ann at x = h.
    const double h = selection->footerScrollView()->frame().height();
    EXPECT_EQ(heads[1]->frame(), platform::Rect(h, 0, h, h));
    EXPECT_EQ(heads[0]->remark(), "Bob");
    shot("contact-selection");

    ASSERT_TRUE(platform::finger::tap(*selection->doneButton()));
    ASSERT_EQ(opener_->delivered.size(), 1u);
    // The button counted two, but Bob was locked in from the start, so ann alone is handed over.
    EXPECT_EQ(opener_->delivered[0], (std::vector<std::string>{"ann"}));
    EXPECT_EQ(stack()->topViewController(), root_);
}

TEST_F(ChooserTest, TicksInTheSearchResultsFollowTheMainList)
{
    service().setBuddies({{"amy", ChatBuddy::Both, false}, {"ann", ChatBuddy::Both, false}});
    auto selection = ContactSelectionViewController::init();
    selection->setDelegate(opener_);
    pushOver(selection);
    // With nothing ticked the button has a plain title; a count appears with the first tick and
    // goes again with the last.
    EXPECT_EQ(selection->doneButton()->titleForState(platform::ControlStateNormal), "确定");

    auto fields = platform::finger::findViewsOfType<platform::TextField>(*selection->searchBar());
    ASSERT_FALSE(fields.empty());
    ASSERT_TRUE(platform::finger::type(*fields[0], "ann"));
    // The search has to finish before the main loop is drained, so that what it queued there has
    // run by the time the rows are counted. In the other order the table could still show the old
    // results.
    RealtimeSearchUtil::currentUtil().waitUntilIdle();
    platform::RunLoop::main().drain();
    auto results = selection->searchController()->searchResultsTableView();
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    tickRow(*results, {0, 0});
    EXPECT_EQ(selection->selectedContacts().size(), 1u);
    // Row 0 of the results is row 1 of section A in the main list, so the tick is carried over by
    // buddy and not by position.
    EXPECT_TRUE(selection->tableView()->indexPathsForSelectedRows() == (std::vector<platform::IndexPath>{{0, 1}}))
        << "ticked in the main list too";
    EXPECT_EQ(selection->doneButton()->titleForState(platform::ControlStateNormal), "完成(1)");

    // A new search text shows the chosen one ticked again; unticking it there unticks the list.
    platform::finger::deleteBackward(*fields[0], 3);
    // Now amy and ann both match, and ann moves from result row 0 to row 1. Her tick has to move
    // with her.
    ASSERT_TRUE(platform::finger::type(*fields[0], "a"));
    RealtimeSearchUtil::currentUtil().waitUntilIdle();
    platform::RunLoop::main().drain();
    ASSERT_EQ(results->numberOfRowsInSection(0), 2);
    EXPECT_EQ(results->indexPathsForSelectedRows(), (std::vector<platform::IndexPath>{{0, 1}}));
    tickRow(*results, {0, 1});
    EXPECT_TRUE(selection->selectedContacts().empty());
    EXPECT_TRUE(selection->tableView()->indexPathsForSelectedRows().empty());
    EXPECT_EQ(selection->doneButton()->titleForState(platform::ControlStateNormal), "确定");
}

TEST_F(ChooserTest, TheMemberGridKeepsASlotAfterTheLastName)
{
    const struct {
        int names;
        // Five tiles fit in a row and one slot is kept free after the last name: 4 names need 5
        // slots and stay in one row, 5 names need 6 and start a second, and 0 names still take one
        // row.
        int rows;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names);
        std::vector<std::string> names;
        for (int i = 0; i < c.names; ++i)
            names.push_back("u" + std::to_string(i));
        platform::ScrollView grid(platform::Rect(10, 10, 355, 60));
        const auto tiles = ContactView::refreshScrollView(grid, names, 375);
        // The grid reports its row count through its tag.
        EXPECT_EQ(grid.tag(), c.rows);
        // The frame is moved as well as resized: y goes from 10 to 20, while x and the width stay
        // as they were.
        EXPECT_EQ(grid.frame(), platform::Rect(10, 20, 355, c.rows * 60));
        EXPECT_EQ(grid.contentSize().height, c.rows * 60);
        ASSERT_EQ(int(tiles.size()), c.names);
        if (c.names == 4)
            EXPECT_EQ(tiles[3]->frame(), platform::Rect(180, 0, 60, 60)) << "slot 4 at 240 stays free";
        if (c.names == 5)
            EXPECT_EQ(tiles[4]->frame(), platform::Rect(240, 0, 60, 60));
    }
}

TEST_F(ChooserTest, ATilesDeleteBadgeShowsWhileEditingAndHandsOverItsIndex)
{
    auto tile = std::make_shared<ContactView>(platform::Rect(100, 200, 60, 60));
    window().addSubview(tile);
    tile->setIndex(3);
    // In the tile's own coordinates, so where the tile sits in the window does not matter. The
    // badge ends at x = 65, 5 past the tile's right edge.
    EXPECT_EQ(tile->deleteButton()->frame(), platform::Rect(35, 3, 30, 30));
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    std::vector<long long> deleted;
    tile->deleteContact = [&](long long index) { deleted.push_back(index); };
    tile->setEditing(true);
    // Repeated on purpose: a second call with the same value must not toggle the badge away.
    tile->setEditing(true);
    EXPECT_FALSE(tile->deleteButton()->isHidden());
    ASSERT_TRUE(platform::finger::tap(*tile->deleteButton()));
    EXPECT_EQ(deleted, (std::vector<long long>{3}));
    tile->setEditing(false);
    EXPECT_TRUE(tile->deleteButton()->isHidden());
    platform::finger::tap(*tile->deleteButton());
    EXPECT_EQ(deleted.size(), 1u) << "a hidden badge takes no tap";
    // The tile was added straight to the window, not to a screen on the stack, so the test takes
    // it out itself.
    tile->removeFromSuperview();
}
