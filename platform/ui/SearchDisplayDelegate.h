#pragma once

#include <string>

namespace platform {

class SearchDisplayController;
class TableView;

// What a search display controller tells the screen that owns it. Every method is optional.
class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;

    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) {}
    // The results table is about to cover the screen's content.
    virtual void searchDisplayControllerWillShowSearchResultsTableView(SearchDisplayController& controller,
                                                                      TableView& tableView)
    {
    }
    // Whether the results table reloads at once for the new text; NO when the results come later.
    virtual bool searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                       const std::string& searchString)
    {
        return true;
    }
};

} // namespace platform
