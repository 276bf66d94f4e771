/*
 * Declares a table screen that serves as data source and delegate of its own table, and as
 * delegate of its search bar, its pull-to-refresh header and the chat service. The rooms are held
 * by value in one vector, while the widgets sit behind shared pointers that are null until
 * something assigns them. Outside code reads both through const accessors and asks for a new fetch
 * with reloadDataSource().
 */
#pragma once

#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatChatroom.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class IMSearchBar;
class IMSearchDisplayController;

// Every chat room of the service, fetched in one page; the search bar filters them by subject,
// a pull fetches again, a tap opens the room's chat. A room the service removes (reason 2)
// leaves the list.
class ChatroomListViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public platform::SearchBarDelegate,
                                   public platform::PullToRefreshHeaderDelegate,
                                   public platform::ChatManagerDelegate {
public:
    // Hands the screen out already owned by a shared pointer, which self() needs before it can
    // return another owner of the same object.
    static std::shared_ptr<ChatroomListViewController> initWithStyle(platform::TableViewStyle style);
    ~ChatroomListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void reloadDataSource();

    // Refers to the live vector, so a caller that keeps the reference sees later changes, and
    // iterators or element references die when the vector is refilled.
    const std::vector<platform::ChatChatroom>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& slimeView() const { return slimeView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    // Ignores both arguments: row 0 and row 200 are both 50 high, so a cell's layout has to fit
    // that height.
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    // The answer is fixed and carries no state, so it cannot be used to find out whether a fetch
    // is running.
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }

    void beingRemovedFromChatroom(const platform::ChatChatroom& chatroom, int reason) override;

private:
    std::shared_ptr<ChatroomListViewController> self();
    void makeSearchController();
    // Takes the room by reference, so a caller that passes an element of dataSource_ must not let
    // the vector change while the call still uses it.
    void openChatroom(const platform::ChatChatroom& chatroom);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<platform::ChatChatroom> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
};
