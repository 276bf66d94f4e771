#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Sends a friend request by user name. The search shows the typed name as the one result,
// unless it is the user's own or one that already asked the user (listed on the Applications
// screen); a tap on the result refuses a buddy and a request already sent, and otherwise asks
// for a message and sends the request, waiting for the service between an overlay's show and
// hide. Sent, the screen closes.
class AddFriendViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::TextFieldDelegate,
                                public platform::AlertViewDelegate {
public:
    static std::shared_ptr<AddFriendViewController> initWithStyle(platform::TableViewStyle style);

    void loadView() override;
    void viewDidLoad() override;

    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::TextField>& textField() const { return textField_; }
    const std::shared_ptr<platform::View>& headerView() const { return headerView_; }

    void searchAction();
    bool didBuddyExist(const std::string& username) const;
    bool hasSendBuddyRequest(const std::string& username) const;
    void showMessageAlertView();
    void sendFriendApplyAtIndexPathMessage(const platform::IndexPath& indexPath, const std::string& message);

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool textFieldShouldReturn(platform::TextField& textField) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

private:
    static std::string loginUsername();
    static void showPrompt(const std::string& message);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::vector<std::string> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::View> headerView_;
    std::optional<platform::IndexPath> selectedIndexPath_;
};
