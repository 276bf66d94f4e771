/*
 * Ties a filter bar to a paged list of events and opens the details of a tapped row. viewDidLoad
 * sets the row height, row builder and tap handler before it starts the first load.
 */
#include "activity/QXPopularEventsViewController.h"

#include "activity/QXEventDetailsViewController.h"
#include "activity/QXPopEventsCell.h"
#include "platform/ui/NavigationController.h"

namespace {

std::shared_ptr<platform::TableViewCell> eventRow(platform::TableView& tableView, const platform::Json& row)
{
    return filledCell<QXPopEventsCell>(tableView, "NQX", row);
}

} // namespace

void QXPopularEventsViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    QXFilterBar::Kind kind = QXFilterBar::popularEvents();
    setTitle(kind.title);
    // The title is read before this line because kind is moved away here.
    auto [bar, list] = QXFilterBar::tieList(*this, std::move(kind));
    bar_ = bar;
    list_ = list;
    // A weak reference keeps the list, which this screen owns, from owning the screen in return; a
    // tap after the screen is gone does nothing.
    std::weak_ptr<platform::ViewController> weakSelf = weak_from_this();
    list_->setRows(110, eventRow, [weakSelf](const platform::Json& row) {
        auto self = weakSelf.lock();
        auto navigation = self ? self->navigationController() : nullptr;
        if (!navigation)
            return;
        auto details = std::make_shared<QXEventDetailsViewController>();
        details->setEventId(platform::stringValue(platform::valueForKey(row, "id")));
        navigation->pushViewController(details, true);
    });
    list_->downData();
}

void QXPopularEventsViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
