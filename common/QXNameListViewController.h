#pragma once

#include "app/QXLogViewController.h"
#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

// What the pickers and filter lists share: a pushed-style header over a plain table of the rows'
// "name" texts, and the one fetch that fills it. Each picker says what a tapped row does and how
// a refused fetch ends.
class QXNameListViewController : public QXLogViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
public:
    // The rows shown, an array of dictionaries; anything else shows nothing.
    const platform::Json& dataArr() const { return dataArr_; }
    void setDataArr(platform::Json rows);
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

protected:
    explicit QXNameListViewController(double rowHeight) : rowHeight_(rowHeight) {}

    // The tapped row, whole.
    virtual void didChooseRow(const platform::Json& row) = 0;
    // GET of the URL (with the query when given) under the progress overlay. Accepted rows go to
    // listDidArrive, a refusal or a lost connection to listDidFail; a screen that is gone hears
    // nothing.
    void fetchList(const std::string& url, const std::optional<std::string>& query);
    virtual void listDidArrive(platform::Json rows) { setDataArr(std::move(rows)); }
    virtual void listDidFail(const QXReply& reply) {}

private:
    double rowHeight_;
    platform::Json dataArr_ = platform::Json::array();
    std::shared_ptr<platform::TableView> tableView_;
};
