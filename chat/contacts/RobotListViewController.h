#pragma once

#include "platform/kits/PullToRefreshHeader.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/services/ChatRobot.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The chat service's robots, one row each (the nickname, else the user name); a tap opens the
// chat with that robot. The list comes from the service, and a successful fetch also tells the
// robot manager who the robots are; when the service cannot be asked, the robots the client
// holds stand in, and without any the rows stay as they were. A pull fetches again.
// Chat may not be logged in yet (the list opened right after start, while the automatic login
// runs, or a fetch refused as not logged in): the list then waits for chat's next login and
// fetches once it succeeds, or says the login failed.
class RobotListViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::PullToRefreshHeaderDelegate,
                                public platform::ChatManagerDelegate {
public:
    static std::shared_ptr<RobotListViewController> initWithStyle(platform::TableViewStyle style);
    ~RobotListViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void reloadDataSource();

    const std::vector<platform::ChatRobot>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& slimeView() const { return slimeView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override
    {
        return 50;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override { return false; }

    void didAutoLoginWithInfoError(const platform::Json& loginInfo, const std::optional<platform::ChatError>& error) override;
    void didLoginWithInfoError(const platform::Json& loginInfo, const std::optional<platform::ChatError>& error) override;

private:
    static std::string shownName(const platform::ChatRobot& robot);
    void loginDidEnd(const std::optional<platform::ChatError>& error);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<platform::ChatRobot> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> slimeView_;
    // The robots are to be fetched once chat's login under way ends.
    bool awaitingLogin_ = false;
};
