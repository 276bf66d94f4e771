/*
 * Drives a paged server list: it sends requests, feeds the replies to page_, and shows the
 * resulting rows in a table with a pull-to-refresh header. downData and reload get a request from
 * page_ and pass it to send; the reply comes back through replyDidArrive, where the outcome page_
 * reports decides what is redrawn and who is told. page_ holds the rows, and the table methods,
 * lookups by id and edits all work on them. Callbacks hold the list weakly, and the list holds its
 * screen weakly, so a late reply keeps neither alive.
 */
#include "common/QXPagedList.h"

#include "app/QXScreen.h"
#include "common/QXData.h"
#include "net/HttpRequestClass.h"
#include "net/QXQuery.h"
#include "net/QXReply.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

#include <utility>
#include <vector>

QXPagedList::QXPagedList(std::weak_ptr<QXScreen> screen, std::string url, Query query)
    : screen_(std::move(screen)), url_(std::move(url)), query_(std::move(query))
{
}

QXPagedList::Query QXPagedList::tokenQuery()
{
    // The token is read inside the lambda, so each request carries the one stored at that moment,
    // not the one from when the list was made.
    return [](const QXPage::Request& request) {
        const std::string token = platform::UserDefaults::standardUserDefaults().stringForKey("accessToken");
        return QXQuery().add("accessToken", token).str() + "&" + QXPage::pageQuery(request);
    };
}

QXPagedList::Query QXPagedList::tokenQuery(std::string key, std::string value, PairAt at)
{
    return [key = std::move(key), value = std::move(value), at](const QXPage::Request& request) {
        const std::string token = QXQuery().add("accessToken", platform::UserDefaults::standardUserDefaults().stringForKey("accessToken")).str();
        const std::string pair = QXQuery().add(key, value).str();
        const std::string page = QXPage::pageQuery(request);
        // With key "type" and value "2", Last gives token&page&type=2 and BeforePage gives
        // token&type=2&page.
        return at == PairAt::Last ? token + "&" + page + "&" + pair : token + "&" + pair + "&" + page;
    };
}

std::shared_ptr<QXPagedList> QXPagedList::create(QXScreen& screen, platform::Rect frame, std::string url, Query query)
{
    // The screen must already be owned by a shared_ptr, or shared_from_this fails.
    auto list = std::make_shared<QXPagedList>(std::dynamic_pointer_cast<QXScreen>(screen.shared_from_this()),
                                              std::move(url), std::move(query));
    list->tableView_ = std::make_shared<platform::TableView>(frame);
    list->tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(list));
    list->tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(list));
    list->tableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    list->tableView_->setBackgroundColor(platform::Color::clear());
    screen.view()->addSubview(list->tableView_);

    const double height = frame.height();
    // Sits directly above the content: for a table 400 high it spans y -400 to 0, out of sight
    // until the user pulls down.
    list->refreshView_ = platform::PullToRefreshHeader::initWithFrame(platform::Rect(0, -height, frame.width(), height));
    list->refreshView_->setTextColor(platform::Color::whiteColor());
    list->refreshView_->setDelegate(std::static_pointer_cast<platform::PullToRefreshHeaderDelegate>(list));
    list->tableView_->addSubview(list->refreshView_);
    list->refreshView_->refreshLastUpdatedDate();
    return list;
}

void QXPagedList::setRows(double rowHeight, Cell cell, Select select)
{
    // Wraps the plain cell maker in one that ignores the index path, so the table has only cell_
    // to call.
    setIndexedRows(rowHeight, [cell = std::move(cell)](platform::TableView& tableView, const platform::Json& row,
                                                      const platform::IndexPath&) { return cell(tableView, row); },
                   std::move(select));
}

void QXPagedList::setIndexedRows(double rowHeight, IndexedCell cell, Select select)
{
    rowHeight_ = rowHeight;
    cell_ = std::move(cell);
    select_ = std::move(select);
}

void QXPagedList::setDelete(std::string confirmationTitle, Delete commit)
{
    deleteTitle_ = std::move(confirmationTitle);
    delete_ = std::move(commit);
}

std::optional<size_t> QXPagedList::indexOfRowWithId(const platform::Json& rowId, const std::string& key) const
{
    // Ids come as numbers or as text; no id matches nothing.
    const std::string id = platform::stringValue(rowId);
    if (id.empty())
        return std::nullopt;
    const platform::Json& rows = page_.rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (platform::stringValue(platform::valueForKey(rows[i], key)) == id)
            return i;
    }
    return std::nullopt;
}

bool QXPagedList::changeRowWhere(const std::string& key, const std::string& value,
                                 const std::function<void(platform::Json& row)>& change)
{
    const auto index = indexOfRowWithId(value, key);
    if (!index)
        return false;
    // Edits the stored row in place; the index was looked up just before, so it matches the
    // current rows. The row count stays the same and onRowsChanged is not called.
    change(page_.rows()[*index]);
    tableView_->reloadRowsAtIndexPaths({platform::IndexPath{0, static_cast<int>(*index)}}, platform::TableViewRowAnimation::None);
    return true;
}

bool QXPagedList::removeRowWithId(const platform::Json& id)
{
    const auto index = indexOfRowWithId(id);
    if (!index)
        return false;
    platform::Json& rows = page_.rows();
    // The row leaves the data before the table is told, because the table's row count is read from
    // these rows.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(*index));
    const int removed = static_cast<int>(*index);
    tableView_->deleteRowsAtIndexPaths({platform::IndexPath{0, removed}}, platform::TableViewRowAnimation::Automatic);
    // The table slides the cells below up as they were; a cell that knows its place (a menu
    // button handing back its index path) must be told the new one, or it acts on the next row.
    std::vector<platform::IndexPath> moved;
    // The paths are read after the deletion, so they are new positions: with row 2 removed, the
    // former row 3 now sits at 2. That is why the test includes the removed index itself.
    for (const platform::IndexPath& indexPath : tableView_->indexPathsForVisibleRows()) {
        if (indexPath.row >= removed)
            moved.push_back(indexPath);
    }
    if (!moved.empty())
        tableView_->reloadRowsAtIndexPaths(moved, platform::TableViewRowAnimation::None);
    rowsDidChange();
    return true;
}

void QXPagedList::deleteRow(const std::string& url, const std::string& query, const platform::Json& id,
                            std::function<void(const QXReply& reply)> replied)
{
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    // The row is looked up by id only when the reply comes, since a reload may have moved it
    // meanwhile. It is removed before replied runs, so the receiver already sees the list without
    // it.
    HttpRequestClass::initWithURlStringAndParam(url, query)->setBlock([weakSelf, id, replied](const std::string& data, float) {
        auto self = weakSelf.lock();
        if (!self)
            return;
        const QXReply reply = QXReply::decode(data);
        if (reply.ok())
            self->removeRowWithId(id);
        if (replied)
            replied(reply);
    });
}

void QXPagedList::downData() { send(page_.load()); }

void QXPagedList::reload() { send(page_.reload()); }

void QXPagedList::reloadFromTop()
{
    // The flag waits for the reply that replaces the rows; scrolling now would only move the old
    // ones. A refused reply leaves it set for the next replacement.
    toTop_ = true;
    reload();
}

void QXPagedList::send(QXPage::Request request)
{
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    // The request has already been issued by page_, so it must still be ended through handleReply.
    // The pause is checked only here: a reply already on its way when the pause begins is handled
    // as usual.
    if (paused_) {
        platform::RunLoop::main().performAfterDelay(kPausedLoadEnd, [weakSelf, request] {
            auto self = weakSelf.lock();
            // Nothing was asked, so nothing came: the load ends as one the server refused.
            if (self && self->page_.handleReply(request, QXReply()) != QXPage::Outcome::Stale)
                self->doneLoadingTableViewData();
        });
        return;
    }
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
    QXReply reply = QXReply::decode(body);
    // Gives a plain array the shape of a paged reply, so handleReply needs no second path: [a, b]
    // becomes pageCount 1 with pageList [a, b]. Accepted data that is not an array becomes an
    // empty list.
    if (unpaged_ && reply.ok())
        reply.data = platform::Json{{"pageCount", 1},
                                    {"pageList", reply.data.is_array() ? reply.data : platform::Json::array()}};
    const QXPage::Outcome outcome = page_.handleReply(request, reply, screen->isLiKai());
    // A stale reply must not touch the header, which may be waiting for a newer request.
    if (outcome == QXPage::Outcome::Stale)
        return;
    doneLoadingTableViewData();
    if (outcome == QXPage::Outcome::Failed && onPageFailed)
        onPageFailed(reply);
    if (outcome != QXPage::Outcome::Replaced && outcome != QXPage::Outcome::Appended)
        return;
    tableView_->reloadData();
    // The outcome is tested first, so an appended page neither scrolls the table nor uses up the
    // flag.
    if (outcome == QXPage::Outcome::Replaced && std::exchange(toTop_, false))
        tableView_->setContentOffset(tableView_->minimumContentOffset());
    rowsDidChange();
}

void QXPagedList::rowsDidChange()
{
    updateEmptySquare();
    if (onRowsChanged)
        onRowsChanged();
}

void QXPagedList::setEmptySquare(int tag, std::function<void()> action)
{
    emptyTag_ = tag;
    emptyAction_ = std::move(action);
    updateEmptySquare();
}

// Brings table and square in line with the rows, and may be called repeatedly. The square is found
// by its tag, so a second one is never added, and the tag must be unique within the screen's view.
// Without an action, or before the view has loaded, nothing changes.
void QXPagedList::updateEmptySquare()
{
    auto screen = screen_.lock();
    if (!emptyAction_ || !screen || !screen->isViewLoaded())
        return;
    const bool empty = page_.rows().empty();
    tableView_->setHidden(empty);
    auto square = screen->view()->viewWithTag(emptyTag_);
    if (!empty) {
        if (square)
            square->removeFromSuperview();
        return;
    }
    if (square)
        return;
    const platform::Rect bounds = platform::Screen::main().bounds();
    // Centred in the area below the top 64 points: on a 320 x 568 screen it starts at x 110, y
    // (568 - 164) / 2 + 64 = 266, so its middle is at 316, halfway between 64 and 568.
    auto button = std::make_shared<platform::Button>(
        platform::Rect((bounds.width() - 100) / 2, (bounds.height() - 164) / 2 + 64, 100, 100));
    button->setTag(emptyTag_);
    button->setBackgroundImage(QXData::colorImage(platform::Color::redColor()), platform::ControlStateNormal);
    button->setBackgroundImage(QXData::colorImage(platform::Color::rgb(0.5, 0, 0)), platform::ControlStateHighlighted);
    std::weak_ptr<QXPagedList> weakSelf = weak_from_this();
    // The button belongs to the screen's view and may outlive the list, hence the weak pointer.
    button->addTarget(this, [weakSelf](platform::Control&) {
        if (auto self = weakSelf.lock(); self && self->emptyAction_)
            self->emptyAction_();
    }, platform::TouchUpInside);
    screen->view()->addSubview(button);
}

// The pointer leads into the rows held by page_ and is good only until they change, so don't keep
// it across a reload or a removal.
const platform::Json* QXPagedList::rowAt(const platform::IndexPath& indexPath) const
{
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= page_.rows().size())
        return nullptr;
    return &page_.rows()[static_cast<size_t>(indexPath.row)];
}

void QXPagedList::doneLoadingTableViewData()
{
    if (refreshView_ && tableView_)
        refreshView_->dataSourceDidFinishedLoading(*tableView_);
}

// Changes the data only: the table is not redrawn and onRowsChanged is not called. The returned
// index lets the caller refresh that row.
std::optional<size_t> QXPagedList::replaceRowWithId(const platform::Json& id, platform::Json row)
{
    const auto index = indexOfRowWithId(id);
    if (index)
        page_.rows()[*index] = std::move(row);
    return index;
}

int QXPagedList::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(page_.rows().size());
}

std::shared_ptr<platform::TableViewCell> QXPagedList::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                   const platform::IndexPath& indexPath)
{
    // A negative row becomes SIZE_MAX, an index past the end of any array.
    const size_t index = indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row);
    const platform::Json& row = platform::valueAtIndex(page_.rows(), index);
    if (cell_)
        return cell_(tableView, row, indexPath);
    // Until setRows or setIndexedRows has supplied a cell maker, rows appear as blank cells.
    return platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX");
}

double QXPagedList::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // A height function set with setRowHeight wins over the fixed height; a path with no row is
    // measured as a null value.
    if (!rowHeightOf_)
        return rowHeight_;
    const platform::Json* row = rowAt(indexPath);
    return rowHeightOf_(row ? *row : platform::Json());
}

void QXPagedList::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    const platform::Json* row = rowAt(indexPath);
    // The copy lives for the whole call, so the receiver may reload the list, which would
    // invalidate row.
    if (select_ && row)
        select_(platform::Json(*row));
}

void QXPagedList::tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView&, platform::TableViewCellEditingStyle style,
                                                               const platform::IndexPath& indexPath)
{
    const platform::Json* row = rowAt(indexPath);
    // Only hands the row on; it stays in the list until removeRowWithId is called, for instance by
    // deleteRow after the server agrees.
    if (delete_ && row && style == platform::TableViewCellEditingStyle::Delete)
        delete_(platform::Json(*row));
}

std::string QXPagedList::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView&,
                                                                                   const platform::IndexPath&)
{
    return deleteTitle_;
}

void QXPagedList::scrollViewDidScroll(platform::ScrollView& scrollView)
{
    if (refreshView_)
        refreshView_->scrollViewDidScroll(scrollView);
    // page_ judges the position from the offset, content height and visible height; only LoadMore
    // sends a request.
    switch (page_.scrolledToEnd(scrollView.contentOffset().y, scrollView.contentSize().height, scrollView.frame().height())) {
    case QXPage::Scroll::LoadMore: downData(); break;
    case QXPage::Scroll::LastPage:
        if (onLastPage)
            onLastPage();
        break;
    case QXPage::Scroll::Away: break;
    }
}

void QXPagedList::scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool)
{
    if (refreshView_)
        refreshView_->scrollViewDidEndDragging(scrollView);
}

void QXPagedList::egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader&) { reload(); }

bool QXPagedList::egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader&)
{
    // An unpaged list reports itself idle even during a load, so the header lets another pull
    // through to reload.
    return !unpaged_ && page_.isLoading();
}

std::optional<double> QXPagedList::egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader&)
{
    return platform::RunLoop::main().now();
}
