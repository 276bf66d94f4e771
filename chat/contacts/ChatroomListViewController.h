#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The list of the chat rooms, as the contacts open it: for now a titled, empty table
// screen with its back button; reloadDataSource asks for nothing yet.
class ChatroomListViewController : public platform::ViewController, public platform::TableViewDataSource {
public:
    static std::shared_ptr<ChatroomListViewController> initWithStyle(platform::TableViewStyle style);

    void loadView() override;
    void viewDidLoad() override;
    void reloadDataSource();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 0; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;

private:
    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::shared_ptr<platform::TableView> tableView_;
};
