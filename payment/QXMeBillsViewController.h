#pragma once

#include "app/QXLogViewController.h"
#include "common/QXPagedList.h"

#include <memory>
#include <string>

// The running record ("账单流水"): every credit and debit of the coupon and money balances, in
// the server's order, paged. A refused page shows in the overlay; scrolling past the last of
// several pages says so.
class QXMeBillsViewController : public QXLogViewController {
public:
    static constexpr double kRowHeight = 70;

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    const std::shared_ptr<QXPagedList>& list() const { return list_; }

    // Seconds since 1970 (fractions allowed) as "yyyy-MM-dd HH:mm" in the device's time zone.
    static std::string year(const std::string& seconds);

private:
    void pageDidFail(const QXReply& reply);
    void didReachLastPage();

    std::shared_ptr<QXPagedList> list_;
};
