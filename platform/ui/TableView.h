#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TapTarget.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Changes apply at once; the animation is accepted and ignored.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// A scrolling list of rows in sections. The table asks its data source for counts and cells and
// its delegate for heights, headers and footers, and shows as subviews only the cells of rows
// inside its bounds, at their y positions (table header view, then per section: header, rows,
// footer; then the table footer view), under any view the app adds itself. A cell whose row
// leaves the bounds goes to the reuse queue of its identifier, from which
// dequeueReusableCellWithIdentifier hands it out again as it was left (first in, first out).
//
// Data is loaded by reloadData, or on first need (entering a window, a layout pass, a question
// about rows) when the app never called it. Row updates apply at once; inside beginUpdates /
// endUpdates they are collected and applied together at the end, with deletions and reloads
// counted in the old rows and insertions in the new ones. When the data source's counts do not
// match the updates the table logs it and reloads everything.
//
// A tap inside a cell (not on a control) selects the row through the delegate; selecting from
// code does not tell the delegate.
class TableView : public ScrollView, public TapTarget {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
    static std::shared_ptr<TableView> initWithFrameStyle(Rect frame, TableViewStyle style);
    // A swiped row's delete button, unless the delegate names it: 删除 where the app speaks
    // Chinese (Locale), else Delete.
    static std::string defaultDeleteConfirmationTitle();

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color) { separatorColor_ = color; }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset) { separatorInset_ = inset; }
    Color sectionIndexColor() const { return sectionIndexColor_; }
    void setSectionIndexColor(Color color) { sectionIndexColor_ = color; }
    Color sectionIndexBackgroundColor() const { return sectionIndexBackgroundColor_; }
    void setSectionIndexBackgroundColor(Color color) { sectionIndexBackgroundColor_ = color; }
    // The data source's index titles as of the last load. They run down the right edge of the
    // visible area, in front of the rows; a tap on one asks the data source for its section and
    // brings that section's top into view.
    const std::vector<std::string>& sectionIndexTitles() const { return sectionIndexTitles_; }
    // The finger's side: a tap on the index title at that position. False when there is none.
    bool tapSectionIndexTitleAtIndex(int index);
    // The strip that shows the index, in the table's bounds; null without titles.
    std::shared_ptr<View> sectionIndexView() const { return sectionIndexView_; }

    // Full width, above the first section / below the last one.
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);

    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows) { allowsMultipleSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return allowsMultipleSelectionDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows) { allowsMultipleSelectionDuringEditing_ = allows; }
    bool isEditing() const { return editing_; }
    void setEditing(bool editing, bool animated = false);

    // Cells.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // As above; with a registered factory a new cell is made when none is waiting.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);
    void registerClass(CellFactory factory, const std::string& identifier);
    template <class T>
    void registerClass(const std::string& identifier)
    {
        registerClass([](const std::string& id) { return std::make_shared<T>(TableViewCellStyle::Default, id); }, identifier);
    }

    // Loading and updates.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void beginUpdates();
    void endUpdates();

    // Rows as of the last load or update.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    // In the table's content coordinates (its bounds).
    Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    Rect rectForHeaderInSection(int section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    // Visible rows only.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(int section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection from code: the delegate hears nothing. While editing with tick circles
    // (MultipleSelection rows), a finger's tap toggles a row and tells select or deselect; a row
    // the data source does not let the user edit shows no circle and takes no tap.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

    // Swipe to delete (the finger's side). Shows the delete button on a visible row the data
    // source lets the user delete; its tap commits the deletion through the data source.
    bool swipeToDeleteRow(const IndexPath& indexPath);
    std::optional<IndexPath> deleteConfirmationIndexPath() const { return deleteConfirmation_; }
    void hideDeleteConfirmation();

    // The line drawn over the foot of a visible cell, in the cell's bounds: a single line
    // between two rows of a section, from the separator inset's left to its right, in the
    // separator colour. None for the last row of a section, or with the style None.
    std::optional<Rect> separatorRectForCell(const TableViewCell& cell) const;

    bool takeTap(Point locationInWindow, View& touchedView) override;

    void layoutSubviews() override;
    std::string typeName() const override { return "TableView"; }
    void describe(std::vector<std::string>& properties) const override;

protected:
    void boundsDidChange(Rect oldBounds) override;
    void didMoveToWindow() override;

private:
    struct Section {
        double y = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::vector<double> rowY;
        std::shared_ptr<View> header;
        std::shared_ptr<View> footer;
        double footerY = 0;
    };
    struct Updates {
        std::vector<IndexPath> deletes;
        std::vector<IndexPath> inserts;
        std::vector<IndexPath> reloads;
    };

    void ensureLoaded();
    void scheduleLoad();
    void loadSection(TableViewDataSource* source, TableViewDelegate* delegate, int index, Section& section);
    double rowHeightAt(TableViewDelegate* delegate, const IndexPath& indexPath);
    std::shared_ptr<View> titleView(const std::string& title) const;
    void layoutGeometry();
    void tile();
    void placeCell(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void arrangeSubviews();
    void queueUpdates(void (*add)(Updates&, const std::vector<IndexPath>&), const std::vector<IndexPath>& indexPaths);
    void applyUpdates(const Updates& updates);
    bool isValid(const IndexPath& indexPath) const;
    bool isMultiSelecting(const IndexPath& indexPath);
    void setRowSelected(const IndexPath& indexPath, bool selected);
    void positionHeaderView(const std::shared_ptr<View>& view, double y);
    TableViewCellEditingStyle shownEditingStyle(const IndexPath& indexPath);
    void buildSectionIndex();
    void placeSectionIndex();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    double rowHeight_ = 44;
    double sectionHeaderHeight_;
    double sectionFooterHeight_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::rgb255(200, 199, 204);
    EdgeInsets separatorInset_{0, 15, 0, 0};
    Color sectionIndexColor_;
    Color sectionIndexBackgroundColor_;
    std::vector<std::string> sectionIndexTitles_;
    std::shared_ptr<View> sectionIndexView_;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool allowsMultipleSelectionDuringEditing_ = false;
    bool editing_ = false;

    bool loaded_ = false;
    bool loading_ = false;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<std::string, std::deque<std::shared_ptr<TableViewCell>>> reusePool_;
    std::map<std::string, CellFactory> factories_;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> deleteConfirmation_;
    int updatesDepth_ = 0;
    Updates pending_;
};

} // namespace platform
