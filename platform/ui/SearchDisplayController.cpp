/*
 * Turns the events of a search bar into an active flag and a results table laid over another
 * controller's view. Editing and cancelling go through setActiveAnimated and typing through
 * textDidChange; both end in showResults or hideResults, which put the table into that view or
 * take it out. Whether results show is read from the table's superview, not from a flag of its
 * own.
 */
#include "platform/ui/SearchDisplayController.h"

namespace platform {

SearchDisplayController::SearchDisplayController(std::shared_ptr<SearchBar> searchBar,
                                                 std::weak_ptr<ViewController> contentsController)
    : searchBar_(std::move(searchBar))
    , contents_(std::move(contentsController))
{
}

void SearchDisplayController::connect()
{
    if (!searchBar_)
        return;
    // weak_from_this gives an empty pointer until a shared_ptr owns the object, so this cannot run
    // from the constructor. The weak captures also keep the bar, which this object owns, from
    // owning it back.
    std::weak_ptr<SearchDisplayController> weak = weak_from_this();
    SearchBar::Observer observer;
    observer.didBeginEditing = [weak] {
        if (auto self = weak.lock())
            self->setActiveAnimated(true, true);
    };
    observer.textDidChange = [weak](const std::string& text) {
        if (auto self = weak.lock())
            self->textDidChange(text);
    };
    observer.cancelClicked = [weak] {
        if (auto self = weak.lock())
            self->setActiveAnimated(false, true);
    };
    searchBar_->setObserver(std::move(observer));
}

std::shared_ptr<TableView> SearchDisplayController::searchResultsTableView()
{
    // A new table takes whatever data source and delegate were stored so far, and the setters pass
    // later ones on, so they may be set before or after the table is made.
    if (!resultsTable_) {
        resultsTable_ = std::make_shared<TableView>(Rect(), TableViewStyle::Plain);
        resultsTable_->setBackgroundColor(Color::whiteColor());
        resultsTable_->setDataSource(resultsDataSource_);
        resultsTable_->setDelegate(resultsDelegate_);
    }
    return resultsTable_;
}

bool SearchDisplayController::isShowingResults() const
{
    return resultsTable_ && resultsTable_->superview() != nullptr;
}

void SearchDisplayController::setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    resultsDataSource_ = std::move(dataSource);
    if (resultsTable_)
        resultsTable_->setDataSource(resultsDataSource_);
}

void SearchDisplayController::setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    resultsDelegate_ = std::move(delegate);
    if (resultsTable_)
        resultsTable_->setDelegate(resultsDelegate_);
}

void SearchDisplayController::setActiveAnimated(bool active, bool animated)
{
    if (active == active_)
        return;
    // A delegate callback may drop the last outside reference; this one keeps the object alive to
    // the end of the method.
    auto keep = shared_from_this();
    // Changed before the delegate is told, so a nested call with the same value stops at the check
    // above.
    active_ = active;
    auto observer = delegate();
    if (active) {
        if (observer)
            observer->searchDisplayControllerWillBeginSearch(*this);
        if (searchBar_ && !searchBar_->text().empty())
            showResults();
        return;
    }
    hideResults();
    if (observer)
        observer->searchDisplayControllerDidEndSearch(*this);
}

void SearchDisplayController::textDidChange(const std::string& text)
{
    if (!active_)
        setActiveAnimated(true, false);
    if (text.empty()) {
        hideResults();
        return;
    }
    // Read before showResults, which reloads a table it has just added. Only a table that was
    // already up depends on the delegate's answer, and without a delegate it reloads.
    const bool wasShowing = isShowingResults();
    showResults();
    auto observer = delegate();
    if (wasShowing && (!observer || observer->searchDisplayControllerShouldReloadTableForSearchString(*this, text)))
        resultsTable_->reloadData();
}

void SearchDisplayController::showResults()
{
    auto contents = searchContentsController();
    if (!contents || isShowingResults())
        return;
    auto table = searchResultsTableView();
    auto view = contents->view();
    double top = 0;
    // The table starts at the bar's lower edge in the contents view's coordinates: an edge at 64
    // in a view 480 high gives a table 416 high. A bar outside a view hierarchy leaves top at 0.
    if (searchBar_ && searchBar_->superview())
        top = searchBar_->convertRectToView(searchBar_->bounds(), view.get()).maxY();
    const Rect bounds = view->bounds();
    table->setFrame(Rect(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
    table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    if (auto observer = delegate())
        observer->searchDisplayControllerWillShowSearchResultsTableView(*this, *table);
    view->addSubview(table);
    table->reloadData();
}

void SearchDisplayController::hideResults()
{
    if (resultsTable_ && resultsTable_->superview())
        resultsTable_->removeFromSuperview();
}

} // namespace platform
