#pragma once

#include "chat/contacts/BaseViewController.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

// The users the logged-in user blocked, in alphabetic sections by the pinyin of their names; a
// swipe unblocks one. The list is asked of the service when the screen opens (its refresh
// header starts loading by itself) and on each pull; blocks made elsewhere show only then.
class BlackListViewController : public BaseViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::PullToRefreshHeaderDelegate,
                                public platform::ChatManagerDelegate {
public:
    static std::shared_ptr<BlackListViewController> initWithNibNameBundle();

    void viewDidLoad() override;

    void reloadDataSource();
    std::vector<std::vector<std::string>> sortDataArray(const std::vector<std::string>& usernames);

    const std::vector<std::vector<std::string>>& dataSource() const { return dataSource_; }
    const std::vector<std::string>& sectionTitles() const { return sectionTitles_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& slimeView() const { return slimeView_; }

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;
    std::vector<std::string> sectionIndexTitlesForTableView(platform::TableView& tableView) override;
    int tableViewSectionForSectionIndexTitleAtIndex(platform::TableView& tableView, const std::string& title, int index) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) override { return false; }

private:
    std::vector<std::vector<std::string>> dataSource_;
    std::vector<std::string> sectionTitles_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
};
