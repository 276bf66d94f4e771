#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class TableView;

// Where a table gets its rows. The row count and the cells are required; the rest is optional.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSectionsInTableView(TableView& tableView) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                          const IndexPath& indexPath) = 0;

    // A non-empty title gives the section a plain header (or footer) showing it.
    virtual std::string tableViewTitleForHeaderInSection(TableView& tableView, int section) { return {}; }
    virtual std::string tableViewTitleForFooterInSection(TableView& tableView, int section) { return {}; }
    // The index down the right edge; the table keeps the titles.
    virtual std::vector<std::string> sectionIndexTitlesForTableView(TableView& tableView) { return {}; }
    // The section a tap on the index title brings into view; by default the title's position.
    virtual int tableViewSectionForSectionIndexTitleAtIndex(TableView& tableView, const std::string& title, int index)
    {
        return index;
    }

    // Editing. Swipe to delete is offered only by a data source that commits edits: it answers
    // respondsToCommitEditingStyle() with true, as the platform checks for the method.
    virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) { return true; }
    virtual bool respondsToCommitEditingStyle() const { return false; }
    virtual void tableViewCommitEditingStyleForRowAtIndexPath(TableView& tableView, TableViewCellEditingStyle style,
                                                              const IndexPath& indexPath)
    {
    }
};

} // namespace platform
