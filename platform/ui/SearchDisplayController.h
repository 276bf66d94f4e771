#pragma once

#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {

// Search results over a screen. Built on a search bar in the screen's view: once the user
// starts editing the bar the search is active, and while its text is not empty a results table
// covers the screen below the bar (its rows from the results data source and delegate, which
// the screen or a subclass sets); an empty text, or the bar's cancel button, takes it away
// (cancel also ends the search). Main thread.
class SearchDisplayController : public std::enable_shared_from_this<SearchDisplayController> {
public:
    // Made with initWithSearchBarContentsController, which connects it to the bar.
    SearchDisplayController(std::shared_ptr<SearchBar> searchBar, std::weak_ptr<ViewController> contentsController);
    virtual ~SearchDisplayController() = default;

    template <class T = SearchDisplayController>
    static std::shared_ptr<T> initWithSearchBarContentsController(std::shared_ptr<SearchBar> searchBar,
                                                                  std::weak_ptr<ViewController> contentsController)
    {
        auto controller = std::make_shared<T>(std::move(searchBar), std::move(contentsController));
        static_cast<SearchDisplayController&>(*controller).connect();
        return controller;
    }

    const std::shared_ptr<SearchBar>& searchBar() const { return searchBar_; }
    std::shared_ptr<ViewController> searchContentsController() const { return contents_.lock(); }
    // Made on first use; not on screen until the search shows results.
    std::shared_ptr<TableView> searchResultsTableView();
    bool isShowingResults() const;

    bool isActive() const { return active_; }
    void setActiveAnimated(bool active, bool animated);

    std::shared_ptr<SearchDisplayDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchDisplayDelegate> delegate) { delegate_ = std::move(delegate); }
    void setSearchResultsDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    void setSearchResultsDelegate(std::weak_ptr<TableViewDelegate> delegate);
    const std::string& searchResultsTitle() const { return searchResultsTitle_; }
    void setSearchResultsTitle(std::string title) { searchResultsTitle_ = std::move(title); }

protected:
    // Called once, right after making: the controller starts hearing its bar.
    virtual void connect();

private:
    void textDidChange(const std::string& text);
    void showResults();
    void hideResults();

    std::shared_ptr<SearchBar> searchBar_;
    std::weak_ptr<ViewController> contents_;
    std::weak_ptr<SearchDisplayDelegate> delegate_;
    std::weak_ptr<TableViewDataSource> resultsDataSource_;
    std::weak_ptr<TableViewDelegate> resultsDelegate_;
    std::shared_ptr<TableView> resultsTable_;
    std::string searchResultsTitle_;
    bool active_ = false;
};

} // namespace platform
