#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <vector>

// The left drawer: a dark list of thirteen rows under the content. Every tap goes to the tab bar
// controller, which closes the drawer and opens the row's destination.
class liftView : public platform::View, public platform::TableViewDataSource, public platform::TableViewDelegate {
public:
    explicit liftView(platform::Rect frame);
    // Builds the layout and the titles; call once after creation.
    void build();

    const std::vector<std::string>& dataArr() const { return dataArr_; }
    int chooseNum() const { return chooseNum_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                            const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

    std::string typeName() const override { return "liftView"; }

private:
    std::vector<std::string> dataArr_;
    int chooseNum_ = -1;
    std::shared_ptr<platform::TableView> tableView_;
};
