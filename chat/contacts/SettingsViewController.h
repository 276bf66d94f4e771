#pragma once

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The settings tab of the sample chat screens: nine rows, four of them switches for chat-client
// and call options, the others opening push options, blacklist, debug, push nickname and the
// user's chat profile; the footer's button logs out of the chat service and then posts
// "loginStateChange" with NO. The auto-login and use-IP switches follow the client only on
// refreshConfig; the other two take their state once, when made.
class SettingsViewController : public platform::ViewController,
                               public platform::TableViewDataSource,
                               public platform::TableViewDelegate {
public:
    static std::shared_ptr<SettingsViewController> init();

    void loadView() override;
    void viewDidLoad() override;
    void refreshConfig();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    std::shared_ptr<platform::Switch> autoLoginSwitch();
    std::shared_ptr<platform::Switch> ipSwitch();
    std::shared_ptr<platform::Switch> delConversationSwitch();
    std::shared_ptr<platform::Switch> showCallInfoSwitch();
    std::shared_ptr<platform::View> footerView();

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override { return 9; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override
    {
        return 50;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void logoutAction();

private:
    std::shared_ptr<platform::Switch> makeSwitch(void (SettingsViewController::*changed)(platform::Switch&));
    void placeSwitch(platform::Switch& control, platform::TableViewCell& cell);
    void autoLoginChanged(platform::Switch& control);
    void useIpChanged(platform::Switch& control);
    void delConversationChanged(platform::Switch& control);
    void showCallInfoChanged(platform::Switch& control);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Switch> autoLoginSwitch_;
    std::shared_ptr<platform::Switch> ipSwitch_;
    std::shared_ptr<platform::Switch> delConversationSwitch_;
    std::shared_ptr<platform::Switch> showCallInfoSwitch_;
    std::shared_ptr<platform::View> footerView_;
    bool loggingOut_ = false;
};
