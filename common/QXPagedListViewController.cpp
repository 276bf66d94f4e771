/*
 * Drives a paged table from three triggers: the first load, a pull on the refresh header and a
 * scroll near the end. Each trigger takes a request from page_, which send turns into an HTTP
 * call. The reply goes back to page_ together with the request it answers, and the outcome decides
 * whether the table reloads, pageDidFail runs or nothing changes. The table's row count and rowAt
 * read the rows straight from page_, so the table is reloaded after they change.
 */
#include "common/QXPagedListViewController.h"

#include "net/HttpRequestClass.h"
#include "net/QXServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

void QXPagedListViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    tieTable();
    // Comes after tieTable because the reply handler uses tableView_ without a null check.
    send(page_.reload());
}

void QXPagedListViewController::tieTable()
{
    const platform::Rect screen = platform::Screen::main().bounds();
    // The table starts 64 points down and gives up the same height: on a 320 x 568 screen it is
    // 320 x 504 at y 64.
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    // shared_from_this needs the screen to be owned by a shared_ptr already, so this can't move
    // into a constructor.
    auto self = std::dynamic_pointer_cast<QXPagedListViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(platform::Color::clear());
    view()->addSubview(tableView_);

    const double height = tableView_->frame().height();
    // Placed directly above the content, from y -504 to 0 for a table 504 high, so it shows only
    // when the table is pulled down past its top.
    refreshView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -height, screen.width(), height));
    refreshView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(self));
    tableView_->addSubview(refreshView_);
    refreshView_->refreshLastUpdatedDate();
}

void QXPagedListViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXPagedListViewController::downData() { send(page_.load()); }

void QXPagedListViewController::send(QXPage::Request request)
{
    auto http = HttpRequestClass::initWithURlStringAndParam(QXServer::url(pagePath()), pageQuery(request));
    // The handler holds the screen weakly, so a pending request doesn't keep a closed screen
    // alive; the cast of an expired pointer gives null and the reply is ignored.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    http->setBlock([weakSelf, request](const std::string& data, float) {
        auto self = std::dynamic_pointer_cast<QXPagedListViewController>(weakSelf.lock());
        if (!self)
            return;
        const QXReply reply = QXReply::decode(data);
        const QXPage::Outcome outcome = self->page_.handleReply(request, reply, self->isLiKai());
        // A stale reply returns before the refresh header is reset, because the header may still
        // be waiting for the newer reload.
        if (outcome == QXPage::Outcome::Stale)
            return;
        self->doneLoadingTableViewData();
        if (outcome == QXPage::Outcome::Failed)
            self->pageDidFail(reply);
        else if (outcome != QXPage::Outcome::Dropped)
            self->tableView_->reloadData();
    });
}

void QXPagedListViewController::doneLoadingTableViewData()
{
    // Both views are null until tieTable has run, so an earlier call does nothing.
    if (refreshView_ && tableView_)
        refreshView_->dataSourceDidFinishedLoading(*tableView_);
}

const platform::Json& QXPagedListViewController::rowAt(const platform::IndexPath& indexPath) const
{
    // A negative row becomes SIZE_MAX, an index past the end of the rows, so it is handled like a
    // row that is too large.
    return platform::valueAtIndex(page_.rows(), indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row));
}

int QXPagedListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(page_.rows().size());
}

void QXPagedListViewController::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    // The table has this screen as its one delegate, so the header learns of scrolling only by
    // being told here.
    if (refreshView_)
        refreshView_->scrollViewDidScroll(scrollView);
    switch (page_.scrolledToEnd(scrollView.contentOffset().y, scrollView.contentSize().height, scrollView.frame().height())) {
    case QXPage::Scroll::LoadMore: downData(); break;
    case QXPage::Scroll::LastPage: didReachLastPage(); break;
    case QXPage::Scroll::Away: break;
    }
}

void QXPagedListViewController::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (refreshView_)
        refreshView_->scrollViewDidEndDragging(scrollView);
}

void QXPagedListViewController::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { send(page_.reload()); }

bool QXPagedListViewController::egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) { return page_.isLoading(); }

std::optional<double> QXPagedListViewController::egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&)
{
    return platform::RunLoop::main().now();
}
