/*
 * Supplies the address and the rows of one user's activity list; the base class does the paging
 * and the requests. A tapped row pushes the details page with that row's id.
 */
#include "social/QXUserActivityViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXPopActivitiesCell.h"
#include "net/QXServer.h"

#include "platform/foundation/Format.h"
#include "platform/ui/NavigationController.h"

std::string QXUserActivityViewController::listUrl() const { return QXServer::url("/wapi/details/userActivity"); }

void QXUserActivityViewController::tieRows(QXPagedList& list)
{
    // The screen holds the list and the list keeps the handler, so a strong pointer here would
    // keep the screen alive for good.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list.setRows(
        110,
        [](platform::TableView& tableView, const platform::Json& row) {
            auto cell = dequeueCell<QXPopActivitiesCell>(tableView, "NQX");
            cell->setDic(row);
            cell->setXs();
            return cell;
        },
        [weakSelf](const platform::Json& row) {
            auto self = weakSelf.lock();
            // A tap opens nothing once the screen is gone or outside a navigation stack.
            if (!self || !self->navigationController())
                return;
            auto details = std::make_shared<QXActivityDetailsViewController>();
            details->setActivityId(platform::format("%@", platform::valueForKey(row, "id")));
            self->navigationController()->pushViewController(details, true);
        });
}
