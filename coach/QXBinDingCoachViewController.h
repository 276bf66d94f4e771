#pragma once

#include "coach/QXBinDingCellDelegate.h"
#include "coach/QXSampleRowsViewController.h"

// "绑定教练(5)": a mock-up of the coaches bound to a venue, eight sample rows, with the header
// button to the search screen. Opened by no screen.
class QXBinDingCoachViewController : public QXSampleRowsViewController, public QXBinDingCellDelegate {
public:
    static constexpr int kSearchTag = 10;

    QXBinDingCoachViewController() : QXSampleRowsViewController("绑定教练(5)", 8, true, 64) {}

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    void gzBut(const platform::IndexPath&) override {}
    void remCoach(const platform::IndexPath&) override {}
};
