#pragma once

#include "chat/contacts/IMChooseViewDelegate.h"
#include "platform/services/ChatGroup.h"
#include "platform/services/ChatManagerDelegate.h"
#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class ContactView;

// One chat group: its members' heads (with an add button where the user may add), its id, how
// many are in it against its limit, rows to its message settings, its subject and (for the owner)
// its bans, and a footer that clears its messages and dissolves it (owner) or leaves it. The owner
// removes or bans a member by a long press on the head. Only a fetch decides the user's role;
// until it comes the user is treated as a member.
class ChatGroupDetailViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate,
                                      public platform::ActionSheetDelegate,
                                      public platform::ChatManagerDelegate,
                                      public IMChooseViewDelegate {
public:
    static std::shared_ptr<ChatGroupDetailViewController> initWithGroup(const platform::ChatGroup& group);
    // The held group of that id, else one known by its id alone.
    static std::shared_ptr<ChatGroupDetailViewController> initWithGroupId(const std::string& groupId);
    ~ChatGroupDetailViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void registerNotifications();
    void unregisterNotifications();
    void fetchGroupInfo();
    void reloadDataSource();
    void refreshScrollView();
    void refreshFooterView();
    void groupBansChanged();
    void addContact();
    void clearAction();
    void dissolveAction();
    void exitAction();

    // 0 owner, 1 member.
    int occupantType() const { return occupantType_; }
    const platform::ChatGroup& chatGroup() const { return chatGroup_; }
    const std::string& groupId() const { return chatGroup_.groupId; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView();
    const std::shared_ptr<platform::Button>& addButton();
    const std::shared_ptr<platform::View>& footerView();
    const std::shared_ptr<platform::Button>& clearButton() const { return clearButton_; }
    const std::shared_ptr<platform::Button>& dissolveButton() const { return dissolveButton_; }
    const std::shared_ptr<platform::Button>& exitButton() const { return exitButton_; }
    const std::shared_ptr<platform::LongPressGestureRecognizer>& longPress() const { return longPress_; }

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return occupantType_ == 0 ? 6 : 5; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    void actionSheetClickedButtonAtIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
    void actionSheetCancel(platform::ActionSheet& actionSheet) override;
    void didIgnoreGroupPushNotification(const std::vector<std::string>& ignoredGroupIds,
                                        const std::optional<platform::ChatError>& error) override;
    std::optional<bool> viewControllerDidFinishSelectedSources(IMChooseViewController& chooser,
                                                               const std::vector<std::any>& selectedSources) override;

private:
    void leaveGroup(bool dissolve);
    void takeOutOccupant(const std::string& username, bool ban);
    std::shared_ptr<ChatGroupDetailViewController> self();
    void deleteContactBegin(platform::GestureRecognizer& recognizer);
    // Removal and ban of one member: the answer takes out the name it was for, wherever it is now.
    void removeOccupant(const std::string& username);
    void banOccupant(const std::string& username);
    void takeOut(const std::string& username, const platform::ChatGroup& group);
    static std::string currentUsername();

    int occupantType_ = 1;
    platform::ChatGroup chatGroup_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Button> addButton_;
    std::shared_ptr<platform::View> footerView_;
    std::shared_ptr<platform::Button> clearButton_;
    std::shared_ptr<platform::Button> dissolveButton_;
    std::shared_ptr<platform::Button> exitButton_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    std::shared_ptr<ContactView> selectedContact_;
    // A second tap on dissolve or leave while one runs does nothing.
    bool isLeaving_ = false;
};
