#pragma once

#include "app/QXLogViewController.h"
#include "common/QXChooseCountryViewControllerDelegate.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

#include <memory>

// The pushed list of the countries shipped with the app, with their calling codes: the row of
// the opener's current choice is marked, and a tapped entry goes back whole to the delegate
// before the screen pops.
class QXChooseCountryViewController : public QXLogViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    QXChooseCountryViewController();

    void setDelegate(std::weak_ptr<QXChooseCountryViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The row to mark, counted from 0 (callers pass the "id" chosen before); a number outside
    // the list marks none.
    void setChooseNum(int row) { chooseNum_ = row; }
    int chooseNum() const { return chooseNum_; }
    // The entries of the country file, fixed once the view is loaded.
    const platform::Json& dataArr() const { return dataArr_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    void onClick(platform::Button& sender) override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

private:
    void loadCountries();

    std::weak_ptr<QXChooseCountryViewControllerDelegate> delegate_;
    int chooseNum_ = 0;
    platform::Json dataArr_ = platform::Json::array();
    std::shared_ptr<platform::TableView> tableView_;
};
