#pragma once

#include "platform/services/ChatChatroom.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One chat room, read only: the heads of the users in it, its id, its description and how many
// are in it against its limit. Both fetches wait for the service off the main thread, one after
// the other; a failure of either shows the room as known from its id alone, and says so.
class ChatroomDetailViewController : public platform::ViewController,
                                     public platform::TableViewDataSource,
                                     public platform::TableViewDelegate {
public:
    static std::shared_ptr<ChatroomDetailViewController> initWithChatroomId(const std::string& chatroomId);

    void loadView() override;
    void viewDidLoad() override;
    void fetchChatroomInfo();
    void reloadDataSource();
    void refreshScrollView();

    const platform::ChatChatroom& chatroom() const { return chatroom_; }
    const std::optional<std::vector<std::string>>& occupants() const { return occupants_; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::ScrollView>& scrollView();

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 4; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    platform::ChatChatroom chatroom_;
    std::optional<std::vector<std::string>> occupants_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ScrollView> scrollView_;
};
