#pragma once

#include "chat/contacts/BaseTableCellDelegate.h"
#include "chat/contacts/BaseViewController.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatBuddy.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class GroupListViewController;
class IMSearchBar;
class IMSearchDisplayController;

// The contacts of the sample chat: four entry rows (applications with their count badge, groups,
// chat rooms, robots), then the user's buddies that are not blocked and the user's own entry, in
// alphabetic sections by the pinyin of the names shown, with an index. The search bar filters
// the buddies as the user types; a swipe deletes a buddy, a long press offers to block one, a
// pull asks the service for the buddy list, and a tap opens the chat.
class ContactsViewController : public BaseViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate,
                               public platform::SearchBarDelegate,
                               public platform::ActionSheetDelegate,
                               public platform::PullToRefreshHeaderDelegate,
                               public platform::ChatManagerDelegate,
                               public BaseTableCellDelegate {
public:
    // Registers with the chat client; the screen leaves it when it goes.
    static std::shared_ptr<ContactsViewController> initWithNibNameBundle();
    ~ContactsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void reloadDataSource();
    void reloadApplyView();
    void reloadGroupView();
    void addFriendAction();

    const std::vector<platform::ChatBuddy>& contactsSource() const { return contactsSource_; }
    const std::vector<std::vector<platform::ChatBuddy>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::shared_ptr<platform::Label>& unapplyCountLabel() const { return unapplyCountLabel_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<IMSearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<IMSearchDisplayController>& searchController() const { return searchController_; }
    const std::shared_ptr<GroupListViewController>& groupController() const { return groupController_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& slimeView() const { return slimeView_; }

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::TableView& tableView, const std::string& title, int index) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    bool searchBarShouldBeginEditing(platform::SearchBar& searchBar) override;
    void searchBarTextDidChange(platform::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(platform::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(platform::SearchBar& searchBar) override;

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void cellImageViewLongPressAtIndexPath(const platform::IndexPath& indexPath) override;
    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }
    void didUpdateBlockedList(const std::vector<std::string>& blockedList) override;

    std::vector<std::vector<platform::ChatBuddy>> sortDataArray(const std::vector<platform::ChatBuddy>& buddies);

private:
    std::shared_ptr<ContactsViewController> self();
    std::shared_ptr<platform::TableViewCell> entryCell(platform::TableView& tableView, int row);
    void makeSearchController();
    void openChat(const platform::ChatBuddy& buddy, bool fromSearch);
    void pushGroupList();
    static std::string loginUsername();

    std::vector<platform::ChatBuddy> contactsSource_;
    std::vector<std::vector<platform::ChatBuddy>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<platform::Label> unapplyCountLabel_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<IMSearchBar> searchBar_;
    std::shared_ptr<IMSearchDisplayController> searchController_;
    std::shared_ptr<GroupListViewController> groupController_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
    std::optional<platform::IndexPath> currentLongPressIndex_;
};
