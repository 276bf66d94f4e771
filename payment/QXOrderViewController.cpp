/*
 * Shows a paged list of orders and goes back on tag 1. QXPagedList does the loading, while this
 * page supplies the address, the query and orderRow, which turns one order into a cell. The opener
 * has to call setTitStr before the view loads, since viewDidLoad reads the title once.
 */
#include "payment/QXOrderViewController.h"

#include "net/QXServer.h"
#include "payment/QXOrderCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<platform::TableViewCell> orderRow(platform::TableView& tableView, const platform::Json& order)
{
    // The cell may have shown another order before, so setDic has to run on each request for a
    // row.
    auto cell = dequeueCell<QXOrderCell>(tableView, "NQX2");
    cell->setDic(order);
    return cell;
}

} // namespace

void QXOrderViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle(titStr_);
    const platform::Rect screen = platform::Screen::main().bounds();
    // Starts 64 points down and is 64 shorter than the screen, so it ends at the bottom edge.
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/myOrder"), QXPagedList::tokenQuery());
    list_->refreshView()->setTextColor(platform::PullToRefreshHeader::defaultTextColor());
    // Row height and builder are in place before the first load is started.
    list_->setRows(kRowHeight, orderRow);
    list_->downData();
}

void QXOrderViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
