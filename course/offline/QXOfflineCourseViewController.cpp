/*
 * Fills in what the general published list leaves open for offline courses: the texts and server
 * paths, the row cell, the editing form and the details screen. The base class holds the list
 * itself and calls these overrides.
 */
#include "course/offline/QXOfflineCourseViewController.h"

#include "course/offline/QXAddOfflineViewController.h"
#include "course/offline/QXOfflineCell.h"
#include "course/offline/QXOfflineDetailsViewController.h"

QXOfflineCourseViewController::QXOfflineCourseViewController()
    : QXPublishedListViewController({"线下课程设置", "添加课程", "/wapi/me/myPublishedCourse", "/wapi/show/delOfflineCourse",
                                     "courseId"})
{
}

std::shared_ptr<platform::TableViewCell> QXOfflineCourseViewController::cellFor(platform::TableView& tableView,
                                                                                 const platform::Json& row,
                                                                                 const platform::IndexPath&)
{
    // The cell type and its reuse identifier belong together; another cell type in this table
    // would need its own identifier.
    return filledCell<QXOfflineCell>(tableView, "NQX", row);
}

std::shared_ptr<platform::ViewController> QXOfflineCourseViewController::form(const platform::Json* row) const
{
    return formFor<QXAddOfflineViewController>(row);
}

std::shared_ptr<platform::ViewController> QXOfflineCourseViewController::details(const platform::Json& row) const
{
    auto details = std::make_shared<QXOfflineDetailsViewController>();
    // The row names the course "id", while the details screen sends it as "courseId". It has to be
    // set before that screen loads, because loading starts the request.
    details->setCourseId(platform::stringValue(platform::valueForKey(row, "id")));
    return details;
}
