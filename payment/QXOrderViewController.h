#pragma once

#include "common/QXPagedListViewController.h"

#include <string>

// The orders a coach or venue has received, paged, under the title its opener gives it
// ("我的订单" or "场馆订单"). A refused page changes nothing and shows nothing.
class QXOrderViewController : public QXPagedListViewController {
public:
    static constexpr double kRowHeight = 80;

    const std::string& titStr() const { return titStr_; }
    void setTitStr(const std::string& titStr) { titStr_ = titStr; }

    void viewDidLoad() override;
    // Follow and unbind actions that no control of this screen sends.
    void gzBut(platform::Button&) {}
    void remCoach(platform::Button&) {}

    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

protected:
    std::string pagePath() const override;
    std::string pageQuery(const QXPage::Request& request) const override;

private:
    std::string titStr_;
};
