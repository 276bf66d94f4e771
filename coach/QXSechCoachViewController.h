#pragma once

#include "coach/QXPopCoachCellDelegate.h"
#include "coach/QXSampleRowsViewController.h"

namespace platform {
class TextField;
}

// "搜索/绑定教练": a mock-up of binding coaches: a keyword bar that searches nothing over ten
// sample coach rows whose follow button reads "绑定". The keyboard opens with the screen.
class QXSechCoachViewController : public QXSampleRowsViewController, public QXPopCoachCellDelegate {
public:
    QXSechCoachViewController() : QXSampleRowsViewController("搜索/绑定教练", 10, false, 108) {}

    const std::shared_ptr<platform::TextField>& keyField() const { return keyField_; }

    void viewDidLoad() override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    void gz(const platform::IndexPath&) override {}
    void delBut();

private:
    std::shared_ptr<platform::TextField> keyField_;
};
