/*
 * Fixes the list's title and passes a chosen row on to the delegate, provided it still exists and
 * says it wants it.
 */
#include "common/QXScreeningViewController.h"

std::shared_ptr<QXScreeningViewController> QXScreeningViewController::create()
{
    return std::make_shared<QXScreeningViewController>();
}

std::string QXScreeningViewController::listTitle() const
{
    return "筛选";
}

void QXScreeningViewController::handBack(const platform::Json& row)
{
    if (auto receiver = delegate(); receiver && receiver->respondsToGetScreening())
        receiver->getScreening(row);
}
