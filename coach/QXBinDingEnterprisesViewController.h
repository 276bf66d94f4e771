#pragma once

#include "coach/QXBinEntCellDelegate.h"
#include "coach/QXSampleRowsViewController.h"

// "绑定企业(5)": a mock-up of the venues a coach is bound to, eight sample rows. Opened by no
// screen.
class QXBinDingEnterprisesViewController : public QXSampleRowsViewController, public QXBinEntCellDelegate {
public:
    QXBinDingEnterprisesViewController() : QXSampleRowsViewController("绑定企业(5)", 8, true, 64) {}

    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    void gzBut(const platform::IndexPath&) override {}
    void remCoach(const platform::IndexPath&) override {}
};
