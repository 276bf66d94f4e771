#pragma once

#include "platform/services/ChatGroup.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

// One public group: its name, owner and description, and a join button. An open group (style
// 3) is joined at once and the screen goes back; one that needs approval (style 2) takes a
// message for its owner. Other styles, and a group the user is in, offer nothing. A tap on the
// button while its request runs does nothing.
class PublicGroupDetailViewController : public platform::ViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public platform::AlertViewDelegate {
public:
    static std::shared_ptr<PublicGroupDetailViewController> initWithGroupId(const std::string& groupId);

    void loadView() override;
    void viewDidLoad() override;
    void fetchGroupInfo();
    void reloadSubviewsInfo();
    // The same id and the same public flag as one of the user's groups.
    static bool isJoined(const std::optional<platform::ChatGroup>& group);
    void joinAction();
    void showMessageAlertView();
    void joinGroup(const std::string& groupId);
    void applyJoinGroupWithGroupnameMessage(const std::string& groupId, const std::string& groupName, const std::string& message);

    const std::string& groupId() const { return groupId_; }
    const std::optional<platform::ChatGroup>& group() const { return group_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Button>& footerButton() const { return footerButton_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void alertViewClickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;

private:
    std::shared_ptr<PublicGroupDetailViewController> self();
    std::shared_ptr<platform::View> headerView();
    std::shared_ptr<platform::View> footerView();

    std::string groupId_;
    std::optional<platform::ChatGroup> group_;
    bool isSending_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::View> headerView_;
    std::shared_ptr<platform::View> footerView_;
    std::shared_ptr<platform::Button> footerButton_;
    std::shared_ptr<platform::Label> nameLabel_;
};
