/*
 * Declares a table screen that is its own data source, table delegate, search bar delegate, pull
 * header delegate and chat listener, so platform events arrive as calls on this one object. Its
 * state is a vector of group records plus shared pointers to the table, search bar, search
 * controller and pull header. Answers that never change are given inline here: two sections, the
 * row and header heights and the loading flag. Other code can look at the parts through accessors
 * but cannot replace them.
 */
#pragma once

#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatGroup.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// Forward declarations are enough while the header only holds and returns shared pointers to these
// types. Code that calls through searchBar() or searchController() must include the full
// definitions itself.
class IMSearchBar;
class IMSearchDisplayController;

// The groups the user is in, as the chat client holds them, under two fixed rows: create a group
// and join a public one. The search bar filters the groups by subject as the user types; a pull
// asks the service for the user's groups. Group events refill the list, shown or not. A group
// row opens the group's chat.
class GroupListViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::SearchBarDelegate,
                                public platform::PullToRefreshHeaderDelegate,
                                public platform::ChatManagerDelegate {
public:
    static std::shared_ptr<GroupListViewController> initWithStyle(platform::TableViewStyle style);
    ~GroupListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void reloadDataSource();
    void createGroup();
    void showPublicGroupList();

    // A reference to the live vector, not a copy. A refill changes what the caller sees and can
    // invalidate iterators and element references, so copy a group before keeping it.
    const std::vector<platform::ChatGroup>& dataSource() const { return dataSource_; }
    // The pointers behind this accessor and the two below start out null, so a caller that may run
    // before the screen is built must check them.
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }

    int numberOfSectionsInTableView(platform::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    // Section 0 gets no header room, so only section 1 has the 22 points in which a header view
    // can show.
    double tableViewHeightForHeaderInSection(platform::TableView&, int section) override { return section == 0 ? 0 : 22; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    // Stays the same while a request is out, so the header cannot learn from this answer that a
    // refresh has begun or ended.
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }

    void groupDidUpdateInfo(const platform::ChatGroup& group, const std::optional<platform::ChatError>& error) override;
    // The list comes as strings, not as the ChatGroup records dataSource_ holds, so it cannot be
    // stored there as it is. An empty error means there is none to report.
    void didUpdateGroupList(const std::vector<std::string>& groupList, const std::optional<platform::ChatError>& error) override;

private:
    std::shared_ptr<GroupListViewController> self();
    void makeSearchController();
    // A group passed straight from dataSource_ is valid only until that vector is next refilled;
    // work that outlives the call needs its own copy.
    void openGroup(const platform::ChatGroup& group);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<platform::ChatGroup> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
};
