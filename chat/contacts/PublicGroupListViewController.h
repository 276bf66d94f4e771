#pragma once

#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatGroup.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class GettingMoreFooterView;
class IMSearchBar;
class IMSearchDisplayController;

// The service's public groups, 50 a page: the next page comes when the last row shows, until a
// page comes without a cursor. The search bar filters the loaded subjects as the user types; its
// search button finds a group by its exact id, among the loaded ones first, else from the
// service. A pull loads the first page again, and a next page answering after that is dropped.
// A tap opens the group's details.
class PublicGroupListViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public platform::SearchBarDelegate,
                                      public platform::PullToRefreshHeaderDelegate {
public:
    static std::shared_ptr<PublicGroupListViewController> initWithStyle(platform::TableViewStyle style);
    ~PublicGroupListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void reloadDataSource();

    const std::vector<platform::ChatGroup>& dataSource() const { return dataSource_; }
    const std::string& cursor() const { return cursor_; }
    bool isGettingMore() const { return isGettingMore_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<GettingMoreFooterView>& footerView() const { return footerView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    void tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCell& cell,
                                                   const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }

private:
    std::shared_ptr<PublicGroupListViewController> self();
    void makeSearchController();
    void fetchNextPage();
    void showResults(std::vector<platform::ChatGroup> groups);
    void openGroup(const platform::ChatGroup& group);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<platform::ChatGroup> dataSource_;
    std::string cursor_;
    bool isGettingMore_ = false;
    // Bumped by every first-page load: an answer asked before the latest one is stale.
    unsigned reloads_ = 0;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<GettingMoreFooterView> footerView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
};
