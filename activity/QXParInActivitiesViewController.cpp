/*
 * Shows the joined activities by handing QXPagedList a request address, a query builder, a row
 * builder and a tap handler. viewDidLoad wires these before it asks for data, and onClick only
 * leaves the screen.
 */
#include "activity/QXParInActivitiesViewController.h"

#include "activity/QXActivityRow.h"
#include "activity/QXParInActCell.h"
#include "net/QXQuery.h"
#include "net/QXServer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

std::shared_ptr<platform::TableViewCell> joinedRow(platform::TableView& tableView, const platform::Json& row)
{
    return filledCell<QXParInActCell>(tableView, "NQX", row);
}

} // namespace

void QXParInActivitiesViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    setTitle("参与活动");
    const platform::Rect screen = platform::Screen::main().bounds();
    // The callback keeps its own copy of the token query, so it stays valid once viewDidLoad has
    // returned. The filters are joined to its result with "&".
    const QXPagedList::Query tokenQuery = QXPagedList::tokenQuery();
    list_ = QXPagedList::create(*this, platform::Rect(0, 64, screen.width(), screen.height() - 64),
                                QXServer::url("/wapi/me/participateActivities"), [tokenQuery](const QXPage::Request& request) {
                                    return tokenQuery(request) + "&" +
                                           QXQuery().add("type", "").add("category", "").add("screening", "").str();
                                });
    list_->setRows(kRowHeight, joinedRow, QXActivityRow::opener(*this));
    list_->downData();
}

void QXParInActivitiesViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
