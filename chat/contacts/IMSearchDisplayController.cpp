/*
 * Makes the controller the data source and delegate of its own results table, then answers the
 * table from resultsSource_ and the callbacks. Each answer tests its callback first and falls back
 * to a fixed value, or does nothing, when none is set.
 */
#include "chat/contacts/IMSearchDisplayController.h"

#include "chat/contacts/BaseTableViewCell.h"
#include "platform/foundation/Bundle.h"

void IMSearchDisplayController::connect()
{
    SearchDisplayController::connect();
    // Needs a shared pointer to own this object already, so this work cannot be moved into the
    // constructor.
    auto self = std::static_pointer_cast<IMSearchDisplayController>(shared_from_this());
    // The casts choose which of the two table interfaces is handed over, as the object implements
    // both.
    setSearchResultsDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    setSearchResultsDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    setSearchResultsTitle(platform::Bundle::localizedStringForKey("searchResults"));
}

int IMSearchDisplayController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    // The section is ignored: any section asked about reports the full number of results.
    return static_cast<int>(resultsSource_.size());
}

std::shared_ptr<platform::TableViewCell> IMSearchDisplayController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                const platform::IndexPath& indexPath)
{
    // A callback takes over completely, including the reuse of cells; what it returns goes to the
    // table unchanged.
    if (cellForRowAtIndexPathCompletion)
        return cellForRowAtIndexPathCompletion(tableView, indexPath);
    // The same identifier serves for taking a cell back and for making one; if the two differed,
    // cells made here would not be found again for reuse.
    static const std::string kIdentifier = "ContactListCell";
    if (auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier))
        return cell;
    return std::make_shared<BaseTableViewCell>(platform::TableViewCellStyle::Default, kIdentifier);
}

bool IMSearchDisplayController::tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    return canEditRowAtIndexPath ? canEditRowAtIndexPath(tableView, indexPath) : false;
}

platform::TableViewCellEditingStyle IMSearchDisplayController::tableViewEditingStyleForRowAtIndexPath(platform::TableView&,
                                                                                                    const platform::IndexPath&)
{
    return editingStyle_;
}

double IMSearchDisplayController::tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    // The callback decides for each row, so heights may differ between results.
    return heightForRowAtIndexPathCompletion ? heightForRowAtIndexPathCompletion(tableView, indexPath) : 50;
}

void IMSearchDisplayController::tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    if (didSelectRowAtIndexPathCompletion)
        didSelectRowAtIndexPathCompletion(tableView, indexPath);
}

void IMSearchDisplayController::tableViewDidDeselectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath)
{
    if (didDeselectRowAtIndexPathCompletion)
        didDeselectRowAtIndexPathCompletion(tableView, indexPath);
}
