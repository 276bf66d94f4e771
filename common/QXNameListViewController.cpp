/*
 * Shows a list of names in a table below the top 64 points of the screen and fills it from one
 * request. fetchList sends the request, and an accepted reply goes by default through
 * listDidArrive to setDataArr, which stores the rows in dataArr_ and redraws. The table methods
 * read dataArr_ on every call, so it is the single source for row count, texts and taps. A tap
 * ends in didChooseRow, which the derived picker supplies.
 */
#include "common/QXNameListViewController.h"

#include "net/HttpRequestClass.h"
#include "platform/kits/ProgressHUD.h"
#include "platform/ui/Screen.h"

// Storing an empty array for anything else keeps dataArr_ an array for the table methods. Rows may
// be set before the view loads: there is no table to reload yet, and the new one reads them from
// here.
void QXNameListViewController::setDataArr(platform::Json rows)
{
    dataArr_ = rows.is_array() ? std::move(rows) : platform::Json::array();
    if (tableView_)
        tableView_->reloadData();
}

void QXNameListViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    const platform::Rect screen = platform::Screen::main().bounds();
    tableView_ = std::make_shared<platform::TableView>(platform::Rect(0, 64, screen.width(), screen.height() - 64));
    tableView_->setBackgroundColor(platform::Color::clear());
    // shared_from_this needs the controller to be held by a shared_ptr already.
    auto self = std::dynamic_pointer_cast<QXNameListViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
}

int QXNameListViewController::tableViewNumberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(dataArr_.size());
}

std::shared_ptr<platform::TableViewCell> QXNameListViewController::tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                                                const platform::IndexPath& indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier("NQX");
    if (!cell) {
        cell = platform::TableViewCell::initWithStyleReuseIdentifier(platform::TableViewCellStyle::Default, "NQX");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    const platform::Json& row = platform::valueAtIndex(dataArr_, static_cast<size_t>(indexPath.row));
    // Set on every pass, since a reused cell still carries the name of the row it showed before.
    cell->textLabel()->setText(platform::stringValue(platform::valueForKey(row, "name")));
    return cell;
}

double QXNameListViewController::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return rowHeight_;
}

void QXNameListViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& indexPath)
{
    // An index outside the current rows is dropped, so didChooseRow gets only rows that exist.
    if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= dataArr_.size())
        return;
    // A copy: the choice may reload or close the list before the receiver is done with it.
    const platform::Json row = dataArr_[static_cast<size_t>(indexPath.row)];
    didChooseRow(row);
}

void QXNameListViewController::fetchList(const std::string& url, const std::optional<std::string>& query)
{
    platform::ProgressHUD::showHUDAddedTo(view().get(), true);
    auto request = HttpRequestClass::initWithURlStringAndParam(url, query);
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    request->setBlock([weakSelf](const std::string& data, float) {
        // The request holds the screen weakly and locks it for the length of the reply. The
        // overlay comes down before decoding, so both outcomes leave it hidden.
        auto self = std::dynamic_pointer_cast<QXNameListViewController>(weakSelf.lock());
        if (!self)
            return;
        platform::ProgressHUD::hideHUDForView(self->view().get(), true);
        QXReply reply = QXReply::decode(data);
        if (reply.ok())
            self->listDidArrive(std::move(reply.data));
        else
            self->listDidFail(reply);
    });
}
