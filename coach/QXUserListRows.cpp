/*
 * Turns a tapped user row into a push of that user's home page, and a cell's index path into its
 * JSON row.
 */
#include "coach/QXUserListRows.h"

#include "platform/ui/NavigationController.h"
#include "social/QXPersonalHomePageViewController.h"

namespace QXUserListRows {

QXPagedList::Select homePageOpener(platform::ViewController& screen, std::string idKey)
{
    // Held weakly, so the handler does not keep its screen alive; a tap after the screen is gone
    // does nothing.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen, idKey = std::move(idKey)](const platform::Json& row) {
        auto screen = weakScreen.lock();
        if (!screen || !screen->navigationController())
            return;
        auto page = std::make_shared<QXPersonalHomePageViewController>();
        page->setUserId(platform::stringValue(platform::valueForKey(row, idKey)));
        page->setType(platform::intValue(platform::valueForKey(row, "userType")));
        screen->navigationController()->pushViewController(page, true);
    };
}

const platform::Json& rowAt(const QXPagedList& list, const platform::IndexPath& indexPath)
{
    // A negative row becomes SIZE_MAX, an index past the end, and so ends in null like a row that
    // is too large.
    return platform::valueAtIndex(list.rows(), indexPath.row < 0 ? SIZE_MAX : static_cast<size_t>(indexPath.row));
}

} // namespace QXUserListRows
