/*
 * Drives a table view through its data source, its delegate and simulated touches, then checks
 * frames, reused cells, the order of delegate calls, drawn pixels and the text dump. Most tests
 * share one fake that is both data source and delegate: it serves titles from plain vectors, makes
 * cells only when none can be dequeued and keeps a journal. A test changes those vectors first and
 * then tells the table, which asks again for what it needs. The fixture's table starts outside the
 * window, so tests either call reloadData themselves or add it to the screen to load it.
 */
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewDump.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace platform;

namespace {

using Journal = std::vector<std::string>;

// Gives "section.row", so the third row of the first section reads "0.2".
std::string name(const IndexPath& p)
{
    return std::to_string(p.section) + "." + std::to_string(p.row);
}

// A list screen in miniature: rows are titles, cells are dequeued by "NQX" or made, and every
// delegate call is written down.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView&) override { return int(sections.size()); }
    int tableViewNumberOfRowsInSection(TableView&, int s) override { return int(sections[size_t(s)].size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override
    {
        asked.push_back(name(p));
        // This form returns null when no cell with the identifier is waiting, and that is the only
        // case in which a new one is made.
        auto cell = table.dequeueReusableCellWithIdentifier("NQX");
        if (!cell) {
            cell = TableViewCell::initWithStyleReuseIdentifier(TableViewCellStyle::Default, "NQX");
            made.push_back(cell);
        }
        // Only the text is set, so anything else a reused cell carries, such as an accessory,
        // shows through from its earlier row.
        cell->textLabel()->setText(sections[size_t(p.section)][size_t(p.row)]);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        // Rows without an entry leave the height to the table, which is 50 in the fixture.
        auto h = heights.find(p);
        return h == heights.end() ? TableViewAutomaticDimension : h->second;
    }
    void tableViewWillDisplayCellForRowAtIndexPath(TableView&, TableViewCell&, const IndexPath& p) override
    {
        journal.push_back("willDisplay " + name(p));
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { journal.push_back("select " + name(p)); }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override
    {
        journal.push_back("deselect " + name(p));
    }
    bool respondsToCommitEditingStyle() const override { return commits; }
    // The default of -1 matches no row, so unless a test locks one, each row can be edited.
    bool tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& p) override { return p.row != lockedRow; }
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                      const IndexPath& p) override
    {
        // Written before the deletion, which may add willDisplay entries of its own, so the commit
        // stays ahead of them.
        journal.push_back("commit " + name(p));
        // As list screens do: drop the row's data, then the row.
        sections[size_t(p.section)].erase(sections[size_t(p.section)].begin() + p.row);
        // The table compares the data's new row count with its old one less the deletions. Called
        // before the erase, it would find a mismatch and reload everything.
        table.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Automatic);
    }
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& t, const IndexPath& p) override
    {
        // An empty title falls back to the base delegate, which is how the tests reach the
        // platform's own word.
        return deleteTitle.empty() ? TableViewDelegate::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(t, p)
                                   : deleteTitle;
    }

    // The outer index is the section, the inner one the row.
    std::vector<std::vector<std::string>> sections;
    std::map<IndexPath, double> heights;
    Journal journal;
    // Index paths in the order the table asked for cells, whether these were new or reused.
    std::vector<std::string> asked;
    // Holds the cells strongly, so they stay alive and can be compared by pointer even after they
    // leave the table.
    std::vector<std::shared_ptr<TableViewCell>> made;
    bool commits = false;
    int lockedRow = -1;
    std::string deleteTitle;
};

std::vector<std::string> numbered(int count)
{
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i)
        titles.push_back("row " + std::to_string(i));
    return titles;
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops work that may still be waiting on the shared loop, so that a delayed reload does
        // not run in a later test.
        RunLoop::main().reset();
        Application::shared().resetForTesting();
        window->makeKeyAndVisible();
        window->addSubview(screen);
        rows->sections = {numbered(10)};
        // Rows of 50 in a table 200 high show exactly four at offset 0, a figure many expectations
        // below rely on.
        table->setRowHeight(50);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
    void TearDown() override
    {
        // The locale is shared by the whole process. Putting it back here also covers a test that
        // stops early on a failed assertion.
        Locale::setCurrentIdentifier("");
        Application::shared().resetForTesting();
        RunLoop::main().reset();
    }

    // Row titles of the visible cells, top to bottom, as the subviews list them.
    std::vector<std::string> shownRows()
    {
        std::vector<std::string> titles;
        for (auto& view : table->subviews()) {
            // Other subviews, such as headers, fail the cast and are skipped.
            if (auto cell = std::dynamic_pointer_cast<TableViewCell>(view))
                titles.push_back(cell->textLabel()->text());
        }
        return titles;
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> screen = std::make_shared<View>(Rect(0, 64, 375, 603));
    // Not added to the screen here; a test that needs touches, or loading on entering the window,
    // does that itself.
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 375, 200));
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

TEST_F(TableViewTest, RowsAreLaidOutByTheirHeightsAndOnlyVisibleRowsGetCells)
{
    rows->heights[{0, 2}] = 100;
    auto header = std::make_shared<View>(Rect(0, 0, 10, 30));
    table->setTableHeaderView(header);
    table->reloadData();

    // The header's 30, nine rows of 50 and one of 100 make 580.
    EXPECT_EQ(table->contentSize(), (Size{375, 30 + 9 * 50 + 100}));
    // The header keeps its height of 30 but is stretched from a width of 10 to the table's.
    EXPECT_EQ(header->frame(), Rect(0, 0, 375, 30));
    // Row 2 runs from 130 to 230 and crosses the bottom edge at 200, so it counts as visible. Row
    // 3 starts at 230 and is not asked for.
    EXPECT_EQ(rows->asked, (std::vector<std::string>{"0.0", "0.1", "0.2"}));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 0", "row 1", "row 2"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame(), Rect(0, 130, 375, 100));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), nullptr);
    // Geometry is known for rows without a cell too.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), Rect(0, 230, 375, 50));
    // Row 2 ends at 230, so y 229 still belongs to it, while y 10 below falls in the table header
    // and gives no row.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 229}), (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 10}), std::nullopt);
    EXPECT_EQ(table->indexPathForCell(*table->visibleCells()[1]), (IndexPath{0, 1}));
    EXPECT_EQ(rows->journal, (Journal{"willDisplay 0.0", "willDisplay 0.1", "willDisplay 0.2"}));
}

TEST_F(TableViewTest, WithoutADelegateRowsTakeTheTablesRowHeight)
{
    auto plain = std::make_shared<TableView>(Rect(0, 0, 375, 600));
    // Rows is set as data source only, so its heights are not consulted and the default of 44
    // applies.
    plain->setDataSource(rows);
    plain->reloadData();
    EXPECT_EQ(plain->contentSize(), (Size{375, 10 * 44}));
    // The last row starts at 9 * 44 = 396 and ends at 440, so the table's 600 show it without
    // scrolling.
    EXPECT_EQ(plain->cellForRowAtIndexPath({0, 9})->frame(), Rect(0, 396, 375, 44));
}

TEST_F(TableViewTest, ScrollingBringsRowsInWithTheCellsThatLeftAsTheyWere)
{
    table->reloadData();
    // A copy, so that a cell made later would show up as a difference.
    const auto made = rows->made;
    EXPECT_EQ(table->visibleCells(), made);
    auto first = table->cellForRowAtIndexPath({0, 0});
    // State the fill of row 4 will not reset.
    first->setAccessoryType(TableViewCellAccessoryType::Checkmark);
    rows->journal.clear();

    table->setContentOffset({0, 100});
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 2", "row 3", "row 4", "row 5"}));
    EXPECT_EQ(rows->made, made);
    // The cell that left first is the first to come back: row 0's cell now serves row 4.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), first);
    EXPECT_EQ(first->accessoryType(), TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(first->frame(), Rect(0, 200, 375, 50));
    EXPECT_EQ(rows->journal, (Journal{"willDisplay 0.4", "willDisplay 0.5"}));

    // A user drag to the end does the same, step by step.
    ASSERT_TRUE(finger::scroll(*table, {0, 300}));
    // Ten rows of 50 in a table of 200 leave 300 as the last offset, which shows rows 6 to 9.
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 6", "row 7", "row 8", "row 9"}));
    EXPECT_EQ(rows->made, made);
}

TEST_F(TableViewTest, ReloadDataAsksAgainAndServesEachRowFromTheQueue)
{
    table->reloadData();
    const auto before = table->visibleCells();
    rows->sections = {{"a", "b"}};
    // Drops the requests of the first load, so that the list below holds those of the reload
    // alone.
    rows->asked.clear();
    table->reloadData();
    EXPECT_EQ(rows->asked, (std::vector<std::string>{"0.0", "0.1"}));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"a", "b"}));
    // Rows get their old cells back in order, so a reload does not shuffle cells between rows.
    EXPECT_EQ(table->visibleCells()[0], before[0]);
    EXPECT_EQ(table->visibleCells()[1], before[1]);
    EXPECT_EQ(before[2]->superview(), nullptr);
    EXPECT_EQ(table->contentSize(), (Size{375, 100}));
    // The two cells left over wait in the queue.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("NQX"), before[2]);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("NQX"), before[3]);
    // Dequeuing takes a cell out of the queue, so after the two spare ones nothing is left.
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("NQX"), nullptr);
    EXPECT_EQ(table->dequeueReusableCellWithIdentifier("other"), nullptr);
}

TEST_F(TableViewTest, ATableNeverReloadedLoadsWhenItEntersAWindow)
{
    // Setting the data source in SetUp loaded nothing, since the table is not in a window.
    EXPECT_TRUE(rows->asked.empty());
    screen->addSubview(table);
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3"}));

    // One that gets its data source while on screen loads in the next turn of the loop.
    auto later = std::make_shared<TableView>(Rect(0, 0, 375, 100));
    screen->addSubview(later);
    later->setDataSource(rows);
    // Nothing is loaded inside setDataSource itself; the work waits until the loop is drained.
    EXPECT_TRUE(later->subviews().empty());
    RunLoop::main().drain();
    EXPECT_EQ(later->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "row 1");
    EXPECT_EQ(later->cellForRowAtIndexPath({0, 1})->superview(), later);
}

TEST_F(TableViewTest, ATapInACellSelectsItsRowThroughTheDelegate)
{
    screen->addSubview(table);
    auto button = std::make_shared<Button>(Rect(300, 0, 60, 50));
    table->cellForRowAtIndexPath({0, 3})->contentView()->addSubview(button);
    // Clears the willDisplay entries that came from loading on entering the window.
    rows->journal.clear();

    // finger::tap returns the view that took the tap: the table, not the label under the finger.
    EXPECT_EQ(finger::tap(*table->cellForRowAtIndexPath({0, 1})->textLabel()), table);
    EXPECT_EQ(finger::tap(*table->cellForRowAtIndexPath({0, 2})->contentView()), table);
    // The old row is deselected before the new one is selected.
    EXPECT_EQ(rows->journal, (Journal{"select 0.1", "deselect 0.1", "select 0.2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    // A control in a cell keeps its tap.
    EXPECT_EQ(finger::tap(*button), button);
    // So does a table that takes no selection.
    table->setAllowsSelection(false);
    finger::tap(*table->cellForRowAtIndexPath({0, 0})->contentView());
    // Unchanged since the last check, so neither the tap on the button nor the one with selection
    // off reached the delegate.
    EXPECT_EQ(rows->journal, (Journal{"select 0.1", "deselect 0.1", "select 0.2"}));
}

TEST_F(TableViewTest, SelectingFromCodeTellsTheDelegateNothing)
{
    table->reloadData();
    table->selectRowAtIndexPath({0, 1}, false, TableViewScrollPosition::None);
    table->selectRowAtIndexPath({0, 3}, false, TableViewScrollPosition::None);
    // Only one row can be selected here, so choosing row 3 replaces row 1.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    table->deselectRowAtIndexPath({0, 3}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    for (auto& entry : rows->journal)
        EXPECT_EQ(entry.rfind("willDisplay", 0), 0u) << entry;

    // A selection scrolled out and back shows again on whichever cell comes.
    table->selectRowAtIndexPath({0, 0}, false, TableViewScrollPosition::None);
    table->setContentOffset({0, 300});
    // The selection belongs to the index path, not to the cell, so rows that scroll in do not
    // inherit it.
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 7})->isSelected());
    table->setContentOffset({0, 0});
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isSelected());
}

TEST_F(TableViewTest, ATapRecogniserAboveTheTableKeepsTheTapOnlyWhenItCancelsTouches)
{
    screen->addSubview(table);
    auto endEditing = std::make_shared<TapGestureRecognizer>();
    int ended = 0;
    endEditing->addTarget(this, [&](GestureRecognizer&) { ++ended; });
    // Sits on the table's superview, so it sees touches that land in the cells.
    screen->addGestureRecognizer(endEditing);
    rows->journal.clear();

    // The recogniser's view is reported as the taker, and the row hears nothing.
    EXPECT_EQ(finger::tap(*table->cellForRowAtIndexPath({0, 1})->contentView()), screen);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(rows->journal.empty());

    // The forms' tap that only ends editing lets the row have the tap too.
    endEditing->setCancelsTouchesInView(false);
    // The result is still the screen; only the journal shows that the row was selected as well.
    EXPECT_EQ(finger::tap(*table->cellForRowAtIndexPath({0, 1})->contentView()), screen);
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(rows->journal, (Journal{"select 0.1"}));
}

TEST_F(TableViewTest, DeletingAndInsertingRowsMovesTheRowsBelowAndKeepsTheirCells)
{
    table->reloadData();
    auto third = table->cellForRowAtIndexPath({0, 2});
    table->selectRowAtIndexPath({0, 3}, false, TableViewScrollPosition::None);

    // The data changes first, because the table checks its row count during the update.
    rows->sections[0].erase(rows->sections[0].begin() + 1);
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 9);
    EXPECT_EQ(table->contentSize().height, 450);
    // The old row 2 moves up to index 1 and keeps its cell, now at y 50.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), third);
    EXPECT_EQ(third->frame().y(), 50);
    // The selection follows its row from index 3 to 2.
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 0", "row 2", "row 3", "row 4"}));

    // Within one update, deletions count in the old rows and insertions in the new ones.
    rows->sections[0] = {"new", "row 0", "row 3", "row 4", "row 5", "row 6", "row 7", "row 8", "row 9"};
    table->beginUpdates();
    // Old row 1 holds "row 2" by now, so that is the title that goes.
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 9); // nothing applied until the end
    table->endUpdates();
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"new", "row 0", "row 3", "row 4"}));
    // "row 3" was at index 2, moves to 1 through the deletion and back to 2 through the insertion.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->textLabel()->text(), "row 3");
}

TEST_F(TableViewTest, ReloadingARowAsksForItsCellAgain)
{
    table->reloadData();
    rows->asked.clear();
    rows->sections[0][1] = "changed";
    rows->heights[{0, 1}] = 80;
    table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    // Just the reloaded row is asked for; its neighbours keep their cells.
    EXPECT_EQ(rows->asked, (std::vector<std::string>{"0.1"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->textLabel()->text(), "changed");
    // Row 0 takes 50 and the changed row 80, so row 2 moves down to 130.
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2})->frame().y(), 130);
}

TEST_F(TableViewTest, UpdatesThatDoNotMatchTheDataReloadEverything)
{
    table->reloadData();
    Log::startCapture();
    rows->sections[0].resize(5);
    // The table had 10 rows and hears of one deletion, so it expects 9, but the data has 5. It
    // logs the difference and loads the data afresh, which gives 5 * 50 = 250.
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    EXPECT_TRUE(Log::capturedContains("has 5 rows after the update, expected 9"));
    Log::stopCapture();
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(table->contentSize().height, 250);
}

TEST_F(TableViewTest, SwipeToDeleteShowsTheButtonAndItsTapCommitsTheDeletion)
{
    screen->addSubview(table);
    // offered is the expected answer of the swipe and also whether the cell then shows its button.
    struct Case {
        const char* name;
        bool commits;
        int lockedRow;
        bool editing;
        bool offered;
    };
    const Case cases[] = {
        {"a data source that commits", true, -1, false, true},
        {"a data source that does not commit", false, -1, false, false},
        {"a row the data source keeps", true, 1, false, false},
        {"a table in editing mode", true, -1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rows->commits = c.commits;
        rows->lockedRow = c.lockedRow;
        table->setEditing(c.editing);
        EXPECT_EQ(finger::swipeToDelete(*table, {0, 1}), c.offered);
        EXPECT_EQ(table->cellForRowAtIndexPath({0, 1})->showingDeleteConfirmation(), c.offered);
        // The cases share one table, so an open button has to go before the next one starts.
        table->hideDeleteConfirmation();
    }
    table->setEditing(false);

    rows->commits = true;
    rows->lockedRow = -1;
    // Unnamed by the delegate, the button says the platform's word in the app's language.
    const struct {
        const char* locale;
        const char* title;
    } languages[] = {{"", "删除"}, {"zh_CN", "删除"}, {"zh-Hans", "删除"}, {"en_US", "Delete"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.locale);
        Locale::setCurrentIdentifier(language.locale);
        // An assertion rather than an expectation, because the next line dereferences the button.
        ASSERT_TRUE(finger::swipeToDelete(*table, {0, 1}));
        EXPECT_EQ(finger::textOf(*table->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton()), language.title);
        table->hideDeleteConfirmation();
    }
    Locale::setCurrentIdentifier("");
    ASSERT_TRUE(finger::swipeToDelete(*table, {0, 1}));
    // A tap elsewhere puts the button away without selecting anything.
    finger::tap(*table->cellForRowAtIndexPath({0, 3})->contentView());
    EXPECT_FALSE(table->deleteConfirmationIndexPath());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);

    rows->deleteTitle = "删除";
    // Cleared so that the commit has to be the first entry afterwards.
    rows->journal.clear();
    ASSERT_TRUE(finger::swipeToDelete(*table, {0, 1}));
    EXPECT_TRUE(finger::findViewWithText(*table, "删除"));
    EXPECT_TRUE(finger::confirmDelete(*table));
    EXPECT_EQ(rows->journal.front(), "commit 0.1");
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"row 0", "row 2", "row 3", "row 4"}));
    EXPECT_EQ(finger::findViewWithText(*table, "删除"), nullptr);
    // The deletion also took the button away, so there is nothing left to confirm.
    EXPECT_FALSE(finger::confirmDelete(*table));
}

TEST_F(TableViewTest, SectionsStackTheirHeadersRowsAndFooters)
{
    struct Sectioned : Rows {
        // A height of 0 means no header for the first section.
        double tableViewHeightForHeaderInSection(TableView&, int s) override { return s == 0 ? 0 : 25; }
        // Section 0 leaves its footer height to the table, which then allows for the title;
        // section 1 fixes its own at 11.
        double tableViewHeightForFooterInSection(TableView&, int s) override { return s == 1 ? 11 : TableViewAutomaticDimension; }
        std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int s) override
        {
            return s == 1 ? headerView : nullptr;
        }
        std::string tableViewTitleForFooterInSection(TableView&, int s) override { return s == 0 ? "底部" : ""; }
        std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "#"}; }
        std::shared_ptr<View> headerView = std::make_shared<View>();
    };
    auto sectioned = std::make_shared<Sectioned>();
    sectioned->sections = {{"a", "b"}, {"c"}};
    auto plain = std::make_shared<TableView>(Rect(0, 0, 375, 600));
    plain->setRowHeight(50);
    plain->setDataSource(sectioned);
    plain->setDelegate(sectioned);
    plain->reloadData();

    // Section 0: no header, rows at 0 and 50, a titled footer of the table's 22; section 1:
    // header 25 at 122, row at 147, footer 11.
    EXPECT_EQ(plain->rectForRowAtIndexPath({1, 0}), Rect(0, 147, 375, 50));
    EXPECT_EQ(plain->rectForHeaderInSection(1), Rect(0, 122, 375, 25));
    EXPECT_EQ(sectioned->headerView->frame(), Rect(0, 122, 375, 25));
    EXPECT_EQ(plain->headerViewForSection(1), sectioned->headerView);
    // Two rows make 100, then footer 22, header 25, row 50 and footer 11 bring the total to 208.
    EXPECT_EQ(plain->contentSize().height, 208);
    EXPECT_TRUE(finger::findViewWithText(*plain, "底部"));
    EXPECT_EQ(plain->sectionIndexTitles(), (std::vector<std::string>{"A", "#"}));

    // Grouped tables give every section the default spacing.
    auto grouped = TableView::initWithFrameStyle(Rect(0, 0, 375, 600), TableViewStyle::Grouped);
    auto bare = std::make_shared<Rows>();
    bare->sections = {{"a"}, {"b"}};
    grouped->setDataSource(bare);
    grouped->reloadData();
    // Header 18, row 44 and footer 18 of the first section, then the second section's header of
    // 18, put its row at 98.
    EXPECT_EQ(grouped->rectForRowAtIndexPath({1, 0}).y(), 18 + 44 + 18 + 18);
    EXPECT_EQ(grouped->backgroundColor(), Color::groupTableViewBackgroundColor());
}

TEST_F(TableViewTest, ScrollToRowPutsTheRowWhereAskedWithinTheContent)
{
    table->reloadData();
    struct Case {
        int row;
        TableViewScrollPosition position;
        double offset;
    };
    // Row 5 runs from 250 to 300. At the top that is offset 250, at the bottom 300 - 200 = 100, in
    // the middle 275 - 100 = 175. Row 9 would want 450 but stops at 500 - 200 = 300.
    const Case cases[] = {
        {5, TableViewScrollPosition::Top, 250},
        {5, TableViewScrollPosition::Bottom, 100},
        {5, TableViewScrollPosition::Middle, 175},
        {9, TableViewScrollPosition::Top, 300}, // no further than the end
        {1, TableViewScrollPosition::None, 50},  // just enough to show it, from 175
    };
    table->setContentOffset({0, 175});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // None moves only as far as needed, so its result depends on the start; from 175, row 1 at
        // 50 to 100 lies above the view.
        if (c.position != TableViewScrollPosition::None)
            table->setContentOffset({0, 0});
        else
            table->setContentOffset({0, 175});
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.offset);
        EXPECT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
    }
}

TEST_F(TableViewTest, MultipleSelectionInEditingTogglesRows)
{
    screen->addSubview(table);
    table->setAllowsMultipleSelectionDuringEditing(true);
    table->setEditing(true);
    rows->journal.clear();
    // Looks the cell up at each tap instead of holding on to one that an update might replace.
    auto tapRow = [&](int row) { finger::tap(*table->cellForRowAtIndexPath({0, row})->contentView()); };
    tapRow(1);
    tapRow(2);
    tapRow(1);
    // Tapping row 2 leaves row 1 selected; only a second tap on row 1 takes it out.
    EXPECT_EQ(rows->journal, (Journal{"select 0.1", "select 0.2", "deselect 0.1"}));
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isEditing());
}

TEST_F(TableViewTest, ASingleLineSeparatesTheRowsInsetFromTheLeft)
{
    const Color grey = Color::rgb255(200, 199, 204);
    const Color white = Color::whiteColor();
    // In the two cases without a line, the expected colour is the background's white, so the same
    // pixel checks serve for them.
    struct Case {
        const char* what;
        std::function<void(TableView&)> set;
        Color line;
        double inset;
    } cases[] = {
        {"by default", [](TableView&) {}, grey, 15},
        {"in the colour set", [](TableView& t) { t.setSeparatorColor(Color::redColor()); }, Color::redColor(), 15},
        {"from the inset set", [](TableView& t) { t.setSeparatorInset({0, 40, 0, 0}); }, grey, 40},
        {"none with the style none", [](TableView& t) { t.setSeparatorStyle(TableViewCellSeparatorStyle::None); }, white, 15},
        {"none in the clear colour", [](TableView& t) { t.setSeparatorColor(Color::clear()); }, white, 15},
    };
    for (const auto& c : cases) {
        auto list = std::make_shared<TableView>(Rect(0, 0, 375, 200));
        list->setBackgroundColor(white);
        list->setRowHeight(50);
        list->setDataSource(rows);
        rows->sections = {numbered(3)};
        // Applied before the list enters the window, which is when it loads its rows.
        c.set(*list);
        screen->addSubview(list);
        list->layoutIfNeeded();
        // Drawn at two pixels per point, so half a point is exactly one pixel row.
        auto image = Renderer::renderViewToImage(*list, 2);
        // Half a point high at the foot of each row but the last: one pixel row of the screen.
        auto pixel = [&](double x, double y) { return image->pixelAt(int(x * 2), int(y * 2)).hexDescription(); };
        for (double foot : {50.0, 100.0}) {
            EXPECT_EQ(pixel(c.inset + 1, foot - 0.25), c.line.hexDescription()) << c.what << ", under row ending at " << foot;
            EXPECT_EQ(pixel(370, foot - 0.25), c.line.hexDescription()) << c.what << ", to the right end";
            EXPECT_EQ(pixel(c.inset - 1, foot - 0.25), white.hexDescription()) << c.what << ", inside the inset";
            EXPECT_EQ(pixel(200, foot - 0.75), white.hexDescription()) << c.what << ", a single line";
            EXPECT_EQ(pixel(200, foot + 0.25), white.hexDescription()) << c.what << ", a single line";
        }
        // Three rows of 50 end at 150, inside the table's 200, so a line there would be visible.
        EXPECT_EQ(pixel(200, 150 - 0.25), white.hexDescription()) << c.what << ", none under the last row";
        // Taken off the screen so that lists do not pile up from case to case.
        list->removeFromSuperview();
    }
}

TEST_F(TableViewTest, TheDumpListsTheRowsInOrderUnderTheAppsOwnViews)
{
    rows->sections = {{"一", "二"}};
    table->reloadData();
    auto empty = std::make_shared<View>(Rect(0, 0, 375, 200));
    empty->setTag(33412);
    // Added before the insertion below, yet the dump has to list it after the new row's cell.
    table->addSubview(empty);
    rows->sections = {{"零", "一", "二"}};
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Automatic);
    EXPECT_EQ(dumpViewTree(*table),
              "TableView (0,0,375,200) bg=FFFFFF offset=(0,0) content=(375,150)\n"
              "  TableViewCell (0,0,375,50) bg=FFFFFF reuse=\"NQX\"\n"
              "    View (0,0,375,50)\n"
              "      Label (15,0,345,50) text=\"零\" font=17\n"
              "  TableViewCell (0,50,375,50) bg=FFFFFF reuse=\"NQX\"\n"
              "    View (0,0,375,50)\n"
              "      Label (15,0,345,50) text=\"一\" font=17\n"
              "  TableViewCell (0,100,375,50) bg=FFFFFF reuse=\"NQX\"\n"
              "    View (0,0,375,50)\n"
              "      Label (15,0,345,50) text=\"二\" font=17\n"
              "  View tag=33412 (0,0,375,200)\n");
}

} // namespace

TEST_F(TableViewTest, TickCirclesToggleTheirRowsWhileLockedRowsShowNoneAndTakeNoTap)
{
    // The tick circles come from this editing style, without setting multiple selection on the
    // table.
    struct Ticks : Rows {
        TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView&, const IndexPath&) override
        {
            return TableViewCellEditingStyle::MultipleSelection;
        }
    };
    auto ticks = std::make_shared<Ticks>();
    ticks->sections = {numbered(4)};
    // Row 0 cannot be edited, so it should show no circle and ignore taps.
    ticks->lockedRow = 0;
    table->setDataSource(ticks);
    table->setDelegate(ticks);
    screen->addSubview(table);
    table->reloadData();
    table->setEditing(true);
    // The content views move aside for the circles only when laid out.
    screen->layoutIfNeeded();
    ticks->journal.clear();
    // Pre-ticked from code: the delegate hears nothing, and the locked row stays ticked.
    table->selectRowAtIndexPath({0, 0}, false, TableViewScrollPosition::None);
    table->selectRowAtIndexPath({0, 3}, false, TableViewScrollPosition::None);
    table->deselectRowAtIndexPath({0, 3}, false);
    EXPECT_TRUE(ticks->journal.empty());

    auto cell = [&](int row) { return table->cellForRowAtIndexPath({0, row}); };
    EXPECT_FALSE(cell(0)->showsTickCircle());
    EXPECT_TRUE(cell(1)->showsTickCircle());
    EXPECT_EQ(cell(1)->contentView()->frame().x(), 38) << "the circle takes the left of the row";
    // Without a circle the locked row keeps its content at the left edge.
    EXPECT_EQ(cell(0)->contentView()->frame().x(), 0);

    auto tapRow = [&](int row) { finger::tap(*cell(row)->contentView()); };
    tapRow(0);
    tapRow(1);
    tapRow(2);
    tapRow(1);
    EXPECT_EQ(ticks->journal, (Journal{"select 0.1", "select 0.2", "deselect 0.1"}));
    // Row 0 is still selected from code because its tap was ignored. Row 1 was toggled on and off,
    // and row 2 remains.
    EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 0}, {0, 2}}));
    EXPECT_TRUE(cell(2)->isSelected());

    table->setEditing(false);
    screen->layoutIfNeeded();
    EXPECT_FALSE(cell(2)->showsTickCircle());
    EXPECT_EQ(cell(2)->contentView()->frame().x(), 0);
}

TEST_F(TableViewTest, ATapOnAnIndexTitleShowsTheSectionTheDataSourceNames)
{
    // The index leaves out an empty section: its second title belongs to the third section.
    struct Indexed : Rows {
        std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return {"A", "C"}; }
        std::vector<std::string> titlesAsked;
        int tableViewSectionForSectionIndexTitleAtIndex(TableView&, const std::string& title, int index) override
        {
            titlesAsked.push_back(title);
            // "C" is the second title, at index 1, but belongs to section 2; "A" keeps its index
            // 0.
            return title == "C" ? 2 : index;
        }
    };
    auto indexed = std::make_shared<Indexed>();
    indexed->sections = {numbered(10), {}, numbered(10)};
    table->setDataSource(indexed);
    table->setDelegate(indexed);
    screen->addSubview(table);
    table->reloadData();
    screen->layoutIfNeeded();

    auto strip = table->sectionIndexView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->frame().x(), table->bounds().width() - 15) << "down the right edge";
    auto c = finger::findViewWithText(*strip, "C");
    ASSERT_TRUE(c);
    finger::tap(*c);
    // The content is 1000 high, so offsets go up to 800 and 500 is reached without being cut
    // short.
    EXPECT_EQ(table->contentOffset().y, 500) << "ten rows of 50 above the third section";
    EXPECT_EQ(indexed->titlesAsked.back(), "C");
    EXPECT_TRUE(std::find(indexed->journal.begin(), indexed->journal.end(), "select 2.0") == indexed->journal.end())
        << "the tap reaches no row under the index";

    EXPECT_TRUE(table->tapSectionIndexTitleAtIndex(0));
    EXPECT_EQ(table->contentOffset().y, 0);
    // There are two titles, so index 2 is past the end and is turned down.
    EXPECT_FALSE(table->tapSectionIndexTitleAtIndex(2));
}
