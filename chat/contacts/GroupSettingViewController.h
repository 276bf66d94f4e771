#pragma once

#include "platform/services/ChatError.h"
#include "platform/services/ChatGroup.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

// A group's message settings. The owner has one row, push notices, applied at once. A member
// chooses among receive with a notice, receive without one, and block (the push row goes while
// block is on), applied by "save": first the block change, then the push change.
class GroupSettingViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
public:
    static std::shared_ptr<GroupSettingViewController> initWithGroup(const platform::ChatGroup& group);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void pushSwitchChanged(platform::Switch& control);
    void blockSwitchChanged(platform::Switch& control);
    void isIgnoreGroup(bool ignore);
    void saveAction();
    void back();

    bool isOwner() const { return isOwner_; }
    const std::shared_ptr<platform::Switch>& pushSwitch() const { return pushSwitch_; }
    const std::shared_ptr<platform::Switch>& blockSwitch() const { return blockSwitch_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 50; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    std::shared_ptr<GroupSettingViewController> self();
    void report(const std::optional<platform::ChatError>& error);

    platform::ChatGroup group_;
    bool isOwner_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::Switch> pushSwitch_;
    std::shared_ptr<platform::Switch> blockSwitch_;
};
