#include "common/QXPagedList.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "net/QXServer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/Toast.h"
#include "platform/ui/Screen.h"

QXPagedList::QXPagedList(std::weak_ptr<QXScreen> screen, std::string url, Query query)
    : screen_(std::move(screen)), url_(std::move(url)), query_(std::move(query))
{
}

QXPagedList::Query QXPagedList::tokenQuery()
{
    return [](const QXPage::Request& request) {
        const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
        return QXQuery().add("accessToken", token).str() + "&" + QXPage::pageQuery(request);
    };
}

std::shared_ptr<QXPagedList> QXPagedList::create(QXScreen& screen, platform::Rect frame, std::string url, Query query)
{
    auto list = std::make_shared<QXPagedList>(std::dynamic_pointer_cast<QXScreen>(screen.shared_from_this()),
                                              std::move(url), std::move(query));
    list->tableView_ = std::make_shared<platform::TableView>(frame);
    list->tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(list));
    list->tableView_->setSeparatorColor(platform::Color::clear());
    list->tableView_->setBackgroundColor(platform::Color::clear());
    screen.view()->addSubview(list->tableView_);

    const double height = frame.height();
    list->refreshView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -height, frame.width(), height));
    list->refreshView_->setTextColor(platform::Color::whiteColor());
    list->refreshView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(list));
    list->tableView_->addSubview(list->refreshView_);
    list->refreshView_->refreshLastUpdatedDate();
    return list;
}

void QXPagedList::setRows(double rowHeight, Cell cell, Select select)
{
    setRowsAt(rowHeight, cell ? CellAt([cell = std::move(cell)](platform::TableView& tableView, const platform::Json& row,
                                                                const platform::IndexPath&) { return cell(tableView, row); })
                              : CellAt(),
              std::move(select));
}

void QXPagedList::setRowsAt(double rowHeight, CellAt cell, Select select)
{
    rowHeight_ = rowHeight;
    cell_ = std::move(cell);
    select_ = std::move(select);
}

void QXPagedList::downData() { send(page_.load()); }

void QXPagedList::reload() { send(page_.reload()); }

void QXPagedList::send(QXPage::Request request)
{
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(url_, query_(request))->setBlock([weakSelf, request](const std::string& data, float) {
        if (auto self = weakSelf.lock())
            self->replyDidArrive(request, data);
    });
}

void QXPagedList::replyDidArrive(const QXPage::Request& request, const std::string& body)
{
    auto screen = screen_.lock();
    if (!screen)
        return;
    const QXPage::Outcome outcome = page_.handleReply(request, QXReply::decode(body), screen->isLiKai());
    if (outcome == QXPage::Outcome::Stale)
        return;
    doneLoadingTableViewData();
    if (outcome == QXPage::Outcome::Replaced || outcome == QXPage::Outcome::Appended)
        tableView_->reloadData();
}

void QXPagedList::doneLoadingTableViewData()
{
    if (refreshView_ && tableView_)
        refreshView_->dataSourceDidFinishedLoading(*tableView_);
}

int QXPagedList::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    const size_t count = page_.rows().size();
    if (rowCountObserver_)
        rowCountObserver_(count);
    return static_cast<int>(count);
}

void QXPagedList::setDeletion(std::string title, Delete commit)
{
    deleteTitle_ = std::move(title);
    delete_ = std::move(commit);
}

bool QXPagedList::removeRowWithId(const std::string& id)
{
    platform::Json& rows = page_.rows();
    if (id.empty())
        return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (platform::stringValue(platform::valueForKey(rows[i], "id")) != id)
            continue;
        rows.erase(i);
        tableView_->deleteRowsAtIndexPaths({platform::IndexPath{0, static_cast<int>(i)}},
                                           platform::TableViewRowAnimation::Automatic);
        return true;
    }
    return false;
}

void QXPagedList::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView&, platform::TableViewCellEditingStyle style,
                                                               const platform::IndexPath& indexPath)
{
    if (!delete_ || style != platform::TableViewCellEditingStyle::Delete || indexPath.row < 0 ||
        static_cast<size_t>(indexPath.row) >= page_.rows().size())
        return;
    const platform::Json row = page_.rows()[static_cast<size_t>(indexPath.row)];
    delete_(row);
}

std::string QXPagedList::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView&,
                                                                                  const platform::IndexPath&)
{
    return deleteTitle_;
}

std::shared_ptr<platform::TableViewCell> QXPagedList::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                   const platform::IndexPath& indexPath)
{
    const size_t index = indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row);
    const platform::Json& row = platform::valueAtIndex(page_.rows(), index);
    if (cell_)
        return cell_(tableView, row, indexPath);
    return platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX");
}

double QXPagedList::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) { return rowHeight_; }

void QXPagedList::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    if (!select_ || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= page_.rows().size())
        return;
    const platform::Json row = page_.rows()[static_cast<size_t>(indexPath.row)];
    select_(row);
}

void QXPagedList::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (refreshView_)
        refreshView_->scrollViewDidScroll(scrollView);
    if (page_.scrolledTo(scrollView.contentOffset().y, scrollView.contentSize().height, scrollView.frame().height()))
        downData();
}

void QXPagedList::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (refreshView_)
        refreshView_->scrollViewDidEndDragging(scrollView);
}

void QXPagedList::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { reload(); }

bool QXPagedList::egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&) { return page_.isLoading(); }

std::optional<double> QXPagedList::egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&)
{
    return platform::RunLoop::main().now();
}

void QXPagedList::setEmptyAction(std::function<void()> action)
{
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    setRowCountObserver([weakSelf, shared](size_t count) {
        auto self = weakSelf.lock();
        auto screen = self ? self->screen_.lock() : nullptr;
        if (!screen)
            return;
        self->tableView_->setHidden(count == 0);
        auto square = screen->view()->viewWithTag(kEmptyTag);
        if (count > 0) {
            if (square)
                square->removeFromSuperview();
            return;
        }
        if (square)
            return;
        const platform::Rect bounds = platform::Screen::main().bounds();
        auto button = std::make_shared<platform::Button>(
            platform::Rect((bounds.width() - 100) / 2, (bounds.height() - 164) / 2 + 64, 100, 100));
        button->setTag(kEmptyTag);
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(1, 0, 0)));
        button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0.5, 0, 0)), platform::ControlStateHighlighted);
        button->addTarget(nullptr, [shared](platform::Control&) {
            if (*shared)
                (*shared)();
        }, platform::TouchUpInside);
        screen->view()->addSubview(button);
    });
}

void QXPagedList::deleteRow(const std::string& path, const std::string& idName, const platform::Json& row)
{
    const std::string id = platform::stringValue(platform::valueForKey(row, "id"));
    const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    HttpRequestClass::initWithURlStringAndParam(QXServer::url(path), QXQuery().add("accessToken", token).add(idName, id).str())
        ->setBlock([weakSelf, id](const std::string& data, float) {
            auto self = weakSelf.lock();
            auto screen = self ? self->screen_.lock() : nullptr;
            if (!screen)
                return;
            const QXReply reply = QXReply::decode(data);
            platform::Toast::show(reply.message, screen->view().get());
            // By id: the list may have been reloaded since the swipe.
            if (reply.ok())
                self->removeRowWithId(id);
        });
}

void QXPagedList::setDeletion(std::string title, const std::string& path, const std::string& idName)
{
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    setDeletion(std::move(title), [weakSelf, path, idName](const platform::Json& row) {
        if (auto self = weakSelf.lock())
            self->deleteRow(path, idName, row);
    });
}
