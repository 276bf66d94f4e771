#pragma once

#include "common/QXPagedListViewController.h"

#include <string>

// The running record ("账单流水"): every credit and debit of the coupon and money balances, in
// the server's order, paged. A refused page shows in the overlay; scrolling past the last of
// several pages says so.
class QXMeBillsViewController : public QXPagedListViewController {
public:
    static constexpr double kRowHeight = 70;

    void viewDidLoad() override;

    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    // Seconds since 1970 (fractions allowed) as "yyyy-MM-dd HH:mm" in the device's time zone.
    static std::string year(const std::string& seconds);

protected:
    std::string pagePath() const override;
    std::string pageQuery(const QXPage::Request& request) const override;
    void pageDidFail(const QXReply& reply) override;
    void didReachLastPage() override;
};
