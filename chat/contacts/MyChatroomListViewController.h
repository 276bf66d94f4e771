/*
 * Puts one controller behind the table, the search bar, the pull header and the chat service, so
 * the callbacks of all four arrive at the same object and work on the same dataSource_. Rows are
 * addressed by section and row, not by an index into the list alone, because the table has two
 * sections. The search bar and its display controller are kept beside the table as parts of their
 * own. Code outside can read the list and the views through const accessors but cannot replace
 * them.
 */
#pragma once

#include "chat/contacts/MyChatroom.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The forward declarations are enough for the shared_ptr members and accessors below; a file that
// calls into either class has to include its header.
class IMSearchBar;
class IMSearchDisplayController;

// The chat rooms the chat user joined on this device, from the once-joined store, sorted by
// subject without regard to case, under a first row that opens every room of the service. A
// swipe forgets a room; so does the service putting the user out of one. The list is read again
// each time the screen comes back; a pull only ends at once.
class MyChatroomListViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate,
                                     public platform::SearchBarDelegate,
                                     public platform::PullToRefreshHeaderDelegate,
                                     public platform::ChatManagerDelegate {
public:
    static std::shared_ptr<MyChatroomListViewController> initWithStyle(platform::TableViewStyle style);
    ~MyChatroomListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void reloadDataSource();
    void showChatroomList();

    // Hands out the live list, not a copy: a reference or iterator to a room in it is no longer
    // good once a change to dataSource_ erases or reallocates.
    const std::vector<MyChatroom>& dataSource() const { return dataSource_; }
    // This pointer and the three after it start out null and stay so until the views are built, so
    // a caller that may come earlier has to check them.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& slimeView() const { return slimeView_; }

    // Stays at two even when dataSource_ is empty; only the row counts can vary.
    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    // One height for both sections, whatever the cell shows.
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    platform::TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(platform::TableView& tableView,
                                                                             const platform::IndexPath& indexPath) override;
    // Tells the table that the optional commit method is there. It has to stay in step with the
    // override below: without the true answer a table that asks first would have no reason to call
    // it.
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    // The answer is no at every moment, which fits a pull that starts no lasting load.
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }

    void beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int reason) override;

private:
    std::shared_ptr<MyChatroomListViewController> self();
    void makeSearchController();
    // Takes the room by reference, so an element of dataSource_ passed in must not be erased while
    // the call still uses it.
    void openChatroom(const MyChatroom& chatroom);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<MyChatroom> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
};
