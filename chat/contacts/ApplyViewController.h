#pragma once

#include "chat/contacts/ApplyEntity.h"
#include "chat/contacts/ApplyFriendCellDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

// The friend requests and group applications addressed to the logged-in chat user, one screen for
// the whole process. Its list comes from the application store when its view first loads (and
// again on the first appearance after clear, so that the next account's show); accepting or
// rejecting asks the chat client, between a progress overlay's show and hide, and then drops the
// record from the list and the store. Leaving by the back button always posts
// "setupUntreatedApplyCount".
class ApplyViewController : public platform::ViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public ApplyFriendCellDelegate {
public:
    static std::shared_ptr<ApplyViewController> shareController();
    // Tests: the next shareController makes a new screen.
    static void resetForTesting();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::vector<std::shared_ptr<ApplyEntity>>& dataSource() { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    // An incoming application: {"username", "applyStyle", "applyMessage", "groupId", "groupname"}.
    void addNewApply(const platform::Json& dictionary);
    void loadDataSourceFromLocalDB();
    void clear();
    void back();

    void applyCellAddFriendAtIndexPath(const platform::IndexPath& indexPath) override;
    void applyCellRefuseFriendAtIndexPath(const platform::IndexPath& indexPath) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return false; }
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    static std::shared_ptr<ApplyViewController>& instance();
    static std::string loginUsername();
    // Drops the record from the list and the store, and shows the list again.
    void removeApply(size_t index);

    std::vector<std::shared_ptr<ApplyEntity>> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    bool reloadOnAppear_ = false;
};
