/*
 * Joins a filter bar and a paged list on one screen, leaves drawing and opening rows to
 * QXCourseRow, and starts the first load once the rows are configured.
 */
#include "course/video/QXMostPopCoursesViewController.h"

#include "course/video/QXCourseRow.h"
#include "platform/ui/NavigationController.h"

void QXMostPopCoursesViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    QXFilterBar::Kind kind = QXFilterBar::hotCourses(leibie_);
    // The title has to be read before kind is moved into tieList.
    setTitle(kind.title);
    auto [bar, list] = QXFilterBar::tieList(*this, std::move(kind));
    bar_ = bar;
    list_ = list;
    list_->setRows(110, QXCourseRow::cell, QXCourseRow::opener(*this));
    list_->downData();
}

void QXMostPopCoursesViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
