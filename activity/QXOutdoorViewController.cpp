/*
 * Adapts the shared published list to activities: the constructor hands the base its texts, paths
 * and id field, and the overrides supply the cell, the form and the details screen. Cells and ids
 * come from QXActivityRow, as in the other activity lists.
 */
#include "activity/QXOutdoorViewController.h"

#include "activity/QXActivityDetailsViewController.h"
#include "activity/QXActivityRow.h"
#include "activity/QXAddOutdoorViewController.h"

QXOutdoorViewController::QXOutdoorViewController()
    : QXPublishedListViewController({"户外活动设置", "添加活动", "/wapi/me/myActivity", "/wapi/show/delActivity", "activityId"})
{
}

std::shared_ptr<platform::TableViewCell> QXOutdoorViewController::cellFor(platform::TableView& tableView, const platform::Json& row,
                                                                           const platform::IndexPath&)
{
    return QXActivityRow::cell(tableView, row);
}

std::shared_ptr<platform::ViewController> QXOutdoorViewController::form(const platform::Json* row) const
{
    return formFor<QXAddOutdoorViewController>(row);
}

std::shared_ptr<platform::ViewController> QXOutdoorViewController::details(const platform::Json& row) const
{
    // Builds the screen and returns it without pushing it, unlike QXActivityRow::opener(), so
    // showing it is left to the caller.
    auto details = std::make_shared<QXActivityDetailsViewController>();
    details->setActivityId(QXActivityRow::activityId(row));
    return details;
}
