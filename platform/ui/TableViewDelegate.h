#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class TableView;

// A height the delegate leaves to the table: its rowHeight, sectionHeaderHeight or
// sectionFooterHeight.
inline constexpr double TableViewAutomaticDimension = -1;

// What a table asks and tells about its rows. A table's delegate is also its scroll view
// delegate (virtual base, so a screen may serve other scroll views too). Every method is
// optional.
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return TableViewAutomaticDimension;
    }
    virtual double tableViewHeightForHeaderInSection(TableView& tableView, int section) { return TableViewAutomaticDimension; }
    virtual double tableViewHeightForFooterInSection(TableView& tableView, int section) { return TableViewAutomaticDimension; }
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, int section) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, int section) { return nullptr; }

    virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                           const IndexPath& indexPath)
    {
    }
    // The row a tap selects; none cancels the selection.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}
    virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {}

    virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView,
                                                                           const IndexPath& indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    // The platform's word for it in the app's language (TableView::defaultDeleteConfirmationTitle).
    virtual std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                const IndexPath& indexPath);
};

} // namespace platform
