/*
 * Turns a course row's JSON into its table cell, its details screen or a tap handler. cell and
 * details both branch on isVideo, so a row always looks and opens as the same kind, while the
 * private templates hold the steps both kinds share.
 */
#include "course/video/QXCourseRow.h"

#include "common/QXPagedList.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineDetailsViewController.h"
#include "course/video/QXCourseDetailsViewController.h"
#include "course/video/QXMostPopCell.h"
#include "platform/ui/NavigationController.h"

namespace {

template <class Cell>
std::shared_ptr<platform::TableViewCell> filled(platform::TableView& tableView, const std::string& identifier,
                                                const platform::Json& row)
{
    auto cell = dequeueCell<Cell>(tableView, identifier);
    // QXMostPopCell's setXs measures the texts setDic has just written, so the order matters; both
    // run each time because a dequeued cell may carry another row's content.
    cell->setDic(row);
    cell->setXs();
    return cell;
}

template <class Details>
std::shared_ptr<platform::ViewController> detailsOf(const platform::Json& row)
{
    auto details = std::make_shared<Details>();
    details->setCourseId(QXCourseRow::courseId(row));
    return details;
}

} // namespace

namespace QXCourseRow {

bool isVideo(const platform::Json& row) { return platform::boolValue(platform::valueForKey(row, "isVideo")); }

std::string courseId(const platform::Json& row) { return platform::stringValue(platform::valueForKey(row, "id")); }

std::shared_ptr<platform::TableViewCell> cell(platform::TableView& tableView, const platform::Json& row)
{
    if (isVideo(row))
        return filled<QXMostPopCell>(tableView, "NQX", row);
    return filled<QXOfflineCell>(tableView, "NQX1", row);
}

std::shared_ptr<platform::ViewController> details(const platform::Json& row)
{
    if (isVideo(row))
        return detailsOf<QXCourseDetailsViewController>(row);
    return detailsOf<QXOfflineDetailsViewController>(row);
}

std::function<void(const platform::Json& row)> opener(platform::ViewController& screen)
{
    // The screen may own the list that holds this callback, as QXMostPopCoursesViewController
    // does, so a strong pointer would form a cycle.
    std::weak_ptr<platform::ViewController> weakScreen = screen.weak_from_this();
    return [weakScreen](const platform::Json& row) {
        auto screen = weakScreen.lock();
        // A screen outside a navigation stack ignores the tap.
        if (auto navigation = screen ? screen->navigationController() : nullptr)
            navigation->pushViewController(details(row), true);
    };
}

} // namespace QXCourseRow
