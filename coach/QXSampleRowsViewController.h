#pragma once

#include "app/QXLogViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <memory>
#include <string>

namespace platform {
class TableView;
}

// The binding mock-ups' common ground: a clear table of a fixed number of 110-point rows that
// carry built-in sample texts; nothing is loaded or sent, and a row tap does nothing. The bound
// lists head their rows with the grey "已绑定" band.
class QXSampleRowsViewController : public QXLogViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
public:
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    size_t rowCount() const { return rowCount_; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    double tableViewHeightForHeaderInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tableView, int section) override;

protected:
    QXSampleRowsViewController(std::string title, size_t rows, bool boundBand, double tableTop)
        : title_(std::move(title)), rowCount_(rows), boundBand_(boundBand), tableTop_(tableTop)
    {
    }

private:
    std::string title_;
    size_t rowCount_;
    bool boundBand_;
    double tableTop_;
    std::shared_ptr<platform::TableView> tableView_;
};
