#pragma once

#include "net/QXPage.h"
#include "net/QXReply.h"
#include "platform/foundation/Json.h"
#include "platform/kits/PullToRefreshHeader.h"
#include "platform/kits/PullToRefreshHeaderDelegate.h"
#include "platform/ui/TableView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QXScreen;

// The table's reusable cell of the identifier, or a new one of the class without a selection
// highlight: how every list's rows start.
template <class Cell>
std::shared_ptr<Cell> dequeueCell(platform::TableView& tableView, const std::string& identifier)
{
    auto cell = std::dynamic_pointer_cast<Cell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier<Cell>(platform::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    return cell;
}

// A row cell of the lists whose cells take their row with setDic and then fit it with setXs.
template <class Cell>
std::shared_ptr<platform::TableViewCell> filledCell(platform::TableView& tableView, const std::string& identifier,
                                                    const platform::Json& row)
{
    auto cell = dequeueCell<Cell>(tableView, identifier);
    cell->setDic(row);
    cell->setXs();
    return cell;
}

// A server list paged by QXPage in a table of its own, as the list screens show one: a table with
// no separators and a clear background, the pull-to-refresh header (white) above its content, the
// next page when the list is scrolled near its end, page 1 again on a pull-down or a reload. The
// screen gives the request and the look of the rows. A reply that reaches a screen the user has
// left only stops the header; a reply older than the latest reload counts for nothing; a failed
// one changes nothing and shows nothing unless the screen listens for it.
class QXPagedList : public platform::TableViewDataSource,
                    public platform::TableViewDelegate,
                    public platform::PullToRefreshHeaderDelegate,
                    public std::enable_shared_from_this<QXPagedList> {
public:
    // The whole query of one page, the page pair included.
    using Query = std::function<std::string(const QXPage::Request& request)>;
    using Cell = std::function<std::shared_ptr<platform::TableViewCell>(platform::TableView& tableView,
                                                                        const platform::Json& row)>;
    // A tapped row, as a copy: what it opens may outlive a reload of the list.
    using Select = std::function<void(const platform::Json& row)>;
    // A cell that also learns where it sits.
    using IndexedCell = std::function<std::shared_ptr<platform::TableViewCell>(
        platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath)>;
    // A row the user swiped away and confirmed, as a copy.
    using Delete = std::function<void(const platform::Json& row)>;

    // The query of the user's own lists: the access token, then the page pair.
    static Query tokenQuery();
    // Where a list's own pair goes in its query: between the token and the page pair, or last.
    enum class PairAt { BeforePage, Last };
    // The access token, the page pair and the list's own pair (its value escaped) where it goes.
    static Query tokenQuery(std::string key, std::string value, PairAt at);

    // Adds the table at the frame to the screen's view; nothing is asked yet.
    static std::shared_ptr<QXPagedList> create(QXScreen& screen, platform::Rect frame, std::string url, Query query);

    void setRows(double rowHeight, Cell cell, Select select = {});
    void setIndexedRows(double rowHeight, IndexedCell cell, Select select = {});
    // Rows as high as their content: the height of each from its row alone, before any cell.
    void setRowHeight(std::function<double(const platform::Json& row)> height) { rowHeightOf_ = std::move(height); }
    // Rows may be swiped to delete, behind a confirmation button of that title.
    void setDelete(std::string confirmationTitle, Delete commit);
    // The reply's "data" is the whole list, a plain array: one page, and no more to ask for. A
    // pull-down asks again even while a load runs; only the latest reply counts.
    void setUnpaged(bool unpaged) { unpaged_ = unpaged; }
    // Takes the row with that "id" off the list, wherever it is now; false when none has it.
    bool removeRowWithId(const platform::Json& id);
    // Changes the first row whose key reads as the value (a reply finds its row by id, wherever a
    // reload has put it) and shows that row again, without animation; false when no row has it.
    bool changeRowWhere(const std::string& key, const std::string& value, const std::function<void(platform::Json& row)>& change);
    // The user's own list with nothing in it: the table hides and a bare red 100-point square
    // (dark red while pressed) in the middle of the screen, tagged, runs the action instead, from
    // now on and after every change of the rows.
    void setEmptySquare(int tag, std::function<void()> action);
    // Asks the server to delete a row (a GET of the URL with the query); once it has ("errcode"
    // 0) the row with that id goes, wherever it is by then. replied hears each reply after that,
    // while the list is there.
    void deleteRow(const std::string& url, const std::string& query, const platform::Json& id,
                   std::function<void(const QXReply& reply)> replied);

    // Asks for the page the list is at (page 1 at first).
    void downData();
    // Page 1 again; replies to earlier requests no longer count.
    void reload();
    // A new filter or sort: page 1 again, its rows shown from the top of the table.
    void reloadFromTop();
    void doneLoadingTableViewData();

    // While paused (the screen shows other rows in the list's table for a while), a load asks
    // nothing: kPausedLoadEnd seconds later it ends as a refused page would, the rows and the
    // page kept and the header back at rest.
    static constexpr double kPausedLoadEnd = 0.2;
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }

    // The row takes the place of the row with that "id" (number or text alike): found by id, as
    // the list may have been reloaded since the row was handed out. Its index, none when no row
    // has that id.
    std::optional<size_t> replaceRowWithId(const platform::Json& id, platform::Json row);

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& refreshView() const { return refreshView_; }
    const QXPage& page() const { return page_; }
    const platform::Json& rows() const { return page_.rows(); }
    // The row at the index path as the list holds it now; null when there is none.
    const platform::Json* rowAt(const platform::IndexPath& indexPath) const;

    // A page the server refused; the list stays as it was.
    std::function<void(const QXReply& reply)> onPageFailed;
    // Scrolled to the end once more with every page loaded.
    std::function<void()> onLastPage;
    // The rows have changed: a reply's rows shown, or a row removed.
    std::function<void()> onRowsChanged;

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return bool(delete_); }
    void tableViewCommitEditingStyleForRowAtIndexPath(platform::TableView& tableView, platform::TableViewCellEditingStyle style,
                                                      const platform::IndexPath& indexPath) override;
    std::string tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView& tableView,
                                                                        const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(platform::ScrollView& scrollView, bool decelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(platform::PullToRefreshHeader& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(platform::PullToRefreshHeader& view) override;
    std::optional<double> egoRefreshTableHeaderDataSourceLastUpdated(platform::PullToRefreshHeader& view) override;

    QXPagedList(std::weak_ptr<QXScreen> screen, std::string url, Query query);

private:
    void send(QXPage::Request request);
    void replyDidArrive(const QXPage::Request& request, const std::string& body);
    void rowsDidChange();
    void updateEmptySquare();
    std::optional<size_t> indexOfRowWithId(const platform::Json& id, const std::string& key = "id") const;

    std::weak_ptr<QXScreen> screen_;
    std::string url_;
    Query query_;
    double rowHeight_ = 44;
    std::function<double(const platform::Json& row)> rowHeightOf_;
    IndexedCell cell_;
    Select select_;
    std::string deleteTitle_;
    Delete delete_;
    bool unpaged_ = false;
    int emptyTag_ = 0;
    std::function<void()> emptyAction_;
    QXPage page_;
    bool paused_ = false;
    bool toTop_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> refreshView_;
};
