/*
 * Declares a table screen that is its own data source, delegate and alert listener. It keeps a
 * working copy of the push options in its fields: refreshPushOptions fills them, user input
 * changes them, and savePushOptions reads them back. The table exists only after loadView, and
 * viewDidLoad then connects it and loads the options.
 */
#pragma once

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The chat service's push options: whether pushes show message details, and a no-disturb period
// of three fixed choices (all day, 22:00 to 7:00, off). The choices stay on the screen until
// "save", which sends them only when they differ from the client's, and pops either way.
class PushNotificationViewController : public platform::ViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate,
                                       public platform::AlertViewDelegate {
public:
    static std::shared_ptr<PushNotificationViewController> initWithStyle(platform::TableViewStyle style);

    void loadView() override;
    void viewDidLoad() override;

    void refreshPushOptions();
    void savePushOptions();
    // Never null: the switch is made on the first call, which needs the screen to be owned by a
    // shared_ptr.
    std::shared_ptr<platform::Switch> pushDisplaySwitch();
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int numberOfSectionsInTableView(platform::TableView& tableView) override { return 2; }
    // The 3 must match the number of no-disturb choices in the source file.
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override { return section == 0 ? 1 : 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override
    {
        return 50;
    }
    std::string tableViewTitleForHeaderInSection(platform::TableView& tableView, int section) override;
    // Section 0 has no title, so its header takes no space.
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override { return section == 0 ? 0 : 30; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

private:
    void pushDisplayChanged(platform::Switch& control);
    // Sets the three no-disturb fields as one and redraws the rows.
    void choose(long long status, long long start, long long end);

    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Switch> pushDisplaySwitch_;
    // 0 is off; the switch shows any other value as on.
    long long pushDisplayStyle_ = 0;
    // 0 is all day, 1 is night and 2 is off; -1 means not loaded yet.
    long long noDisturbingStatus_ = -1;
    // Start and end hours, -1 when there is no period or none was loaded.
    long long noDisturbingStart_ = -1;
    long long noDisturbingEnd_ = -1;
    std::string nickName_;
};
