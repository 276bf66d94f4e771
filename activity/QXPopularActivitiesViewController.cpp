/*
 * Builds the popular-activity screen from a filter bar and a paged list tied together, with the
 * rows and the row tap supplied by QXActivityRow.
 */
#include "activity/QXPopularActivitiesViewController.h"

#include "activity/QXActivityRow.h"
#include "platform/ui/NavigationController.h"

void QXPopularActivitiesViewController::viewDidLoad()
{
    QXLogViewController::viewDidLoad();
    QXFilterBar::Kind kind = QXFilterBar::popularActivities();
    setTitle(kind.title);
    // kind is moved from here, so its title has to be read first.
    auto [bar, list] = QXFilterBar::tieList(*this, std::move(kind));
    bar_ = bar;
    list_ = list;
    list_->setRows(QXActivityRow::kHeight, QXActivityRow::cell, QXActivityRow::opener(*this));
    list_->downData();
}

void QXPopularActivitiesViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
