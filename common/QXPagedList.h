#pragma once

#include "net/QXPage.h"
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
// clear separators and background, the pull-to-refresh header (white) above its content, the next
// page when the list is scrolled near its end, page 1 again on a pull-down or a reload. The screen
// gives the request and the look of the rows. A reply that reaches a screen the user has left only
// stops the header; a reply older than the latest reload counts for nothing; a failed one changes
// nothing and shows nothing.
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

    // The query of the user's own lists: the access token, then the page pair.
    static Query tokenQuery();

    // Adds the table at the frame to the screen's view; nothing is asked yet.
    static std::shared_ptr<QXPagedList> create(QXScreen& screen, platform::Rect frame, std::string url, Query query);

    void setRows(double rowHeight, Cell cell, Select select = {});
    // For cells that tell their row's place back (their buttons name the index path).
    using CellAt = std::function<std::shared_ptr<platform::TableViewCell>(
        platform::TableView& tableView, const platform::Json& row, const platform::IndexPath& indexPath)>;
    void setRowsAt(double rowHeight, CellAt cell, Select select = {});
    // Swipe to delete on every row, its button showing the title; the commit hands over a copy of
    // the row, which the screen removes with removeRowWithId once the server agrees.
    using Delete = std::function<void(const platform::Json& row)>;
    void setDeletion(std::string title, Delete commit);
    // Takes the row whose "id" reads as this id out of the list and the table; false when no row
    // has it (the list was reloaded meanwhile).
    bool removeRowWithId(const std::string& id);
    // Told the number of rows each time the table asks for it (an empty list shows something else).
    void setRowCountObserver(std::function<void(size_t count)> observer) { rowCountObserver_ = std::move(observer); }
    // The lists of the user's own items: while there are no rows the table hides and a plain red
    // 100-point square (tag 33412) in the middle of the screen below the header offers the action
    // (adding the first item) instead; rows bring the table back and take the square away.
    static constexpr int kEmptyTag = 33412;
    void setEmptyAction(std::function<void()> action);
    // Asks the server to delete the row: GET of the path with the access token and the row's "id"
    // under idName. The reply's message is shown whatever it says, also once the screen is left;
    // the row goes (found again by its id) when the server agrees.
    void deleteRow(const std::string& path, const std::string& idName, const platform::Json& row);
    // Swipe to delete through deleteRow.
    void setDeletion(std::string title, const std::string& path, const std::string& idName);

    // Asks for the page the list is at (page 1 at first).
    void downData();
    // Page 1 again; replies to earlier requests no longer count.
    void reload();
    void doneLoadingTableViewData();

    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::PullToRefreshHeader>& refreshView() const { return refreshView_; }
    const QXPage& page() const { return page_; }
    const platform::Json& rows() const { return page_.rows(); }

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    bool respondsToCommitEditingStyle() const override { return static_cast<bool>(delete_); }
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

    std::weak_ptr<QXScreen> screen_;
    std::string url_;
    Query query_;
    double rowHeight_ = 44;
    CellAt cell_;
    Select select_;
    std::string deleteTitle_;
    Delete delete_;
    std::function<void(size_t count)> rowCountObserver_;
    QXPage page_;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> refreshView_;
};
