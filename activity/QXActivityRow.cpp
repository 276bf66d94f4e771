/*
 * Supplies the pieces an activity list needs for one row: its id as text, a filled cell and a tap
 * handler that opens the details. The handler reads the id through activityId() too, so each use
 * of a row takes it the same way.
 */
#include "activity/QXActivityRow.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXPopActivitiesCell.h"
#include "common/QXPagedList.h"
#include "platform/ui/NavigationController.h"

namespace QXActivityRow {

std::string activityId(const platform::Json& row) { return platform::stringValue(platform::valueForKey(row, "id")); }

std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, const platform::Json& row)
{
    return filledCell<QXPopActivitiesCell>(tableView, "NQX", row);
}

std::function<void(const platform::Json& row)> opener(platform::ViewController& screen)
{
    // Held weakly, so a handler stored by the screen's own list does not keep that screen alive.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen](const platform::Json& row) {
        auto screen = weakScreen.lock();
        auto navigation = screen ? screen->navigationController() : nullptr;
        // A tap that comes after the screen has gone, or while it is in no navigation stack, does
        // nothing.
        if (!navigation)
            return;
        auto details = std::make_shared<QXActivityDetailsViewController>();
        details->setActivityId(activityId(row));
        navigation->pushViewController(details, true);
    };
}

} // namespace QXActivityRow
