#pragma once

#include "app/QXLogViewController.h"
#include "net/QXPage.h"
#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/kits/PullToRefreshHeaderDelegate.h"
#include "platform/ui/TableView.h"

#include <memory>
#include <optional>
#include <string>

// A pushed screen that shows one paged list in a table below the header, with the pull-to-refresh
// header over it: page 1 when the screen loads and on every pull-down, the next page when the
// list is scrolled near its end (one reply allows one more), replies older than the latest
// reload dropped. A list screen names its request and draws its rows.
class QXPagedListViewController : public QXLogViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate,
                                  public platform::PullToRefreshHeaderDelegate {
public:
    void viewDidLoad() override;
    // 1 pops.
    void onClick(platform::Button& sender) override;
    // Asks for the page the list is at.
    void downData();
    void doneLoadingTableViewData();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& refreshView() const { return refreshView_; }
    const platform::Json& dataArr() const { return page_.rows(); }
    // The next page to ask for, and "pageCount" of the latest first page.
    int pageNum() const { return page_.page(); }
    int pageCount() const { return page_.pageCount(); }
    bool isJz() const { return page_.isReadyForMore(); }
    bool isLoading() const { return page_.isLoading(); }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override;
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& view) override;

protected:
    // The list's request: its path under /wapi/ and the query for a page.
    virtual std::string pagePath() const = 0;
    virtual std::string pageQuery(const QXPage::Request& request) const = 0;
    // A page the server refused; the list stays as it was.
    virtual void pageDidFail(const QXReply& reply) {}
    // Scrolled to the end once more with every page loaded.
    virtual void didReachLastPage() {}

    // The row of the list at the index path, or a null value.
    const platform::Json& rowAt(const platform::IndexPath& indexPath) const;

private:
    void tieTable();
    void send(QXPage::Request request);

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> refreshView_;
    QXPage page_;
};
