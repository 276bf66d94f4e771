#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>

// The chat client library's version in one row, and an upload-log button that does nothing: the
// client keeps no log files to send.
class DebugViewController : public platform::ViewController,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate {
public:
    static std::shared_ptr<DebugViewController> initWithStyle(platform::TableViewStyle style);

    void loadView() override;
    void viewDidLoad() override;
    void back();
    void uploadLogAction() {}

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override { return 1; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;

private:
    platform::TableViewStyle style_ = platform::TableViewStyle::Plain;
    std::shared_ptr<platform::TableView> tableView_;
};
