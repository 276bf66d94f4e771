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

    // Adds the table at the frame to the screen's view; nothing is asked yet.
    static std::shared_ptr<QXPagedList> create(QXScreen& screen, platform::Rect frame, std::string url, Query query);

    void setRows(double rowHeight, Cell cell, Select select = {});

    // Asks for the page the list is at (page 1 at first).
    void downData();
    // Page 1 again; replies to earlier requests no longer count.
    void reload();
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

    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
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
    Cell cell_;
    Select select_;
    QXPage page_;
    bool paused_ = false;
    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::PullToRefreshHeader> refreshView_;
};
