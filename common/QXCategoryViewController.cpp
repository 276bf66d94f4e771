/*
 * Gives a filter list its fixed title and passes the row handed back to the delegate, if that
 * still exists and wants it.
 */
#include "common/QXCategoryViewController.h"

std::shared_ptr<QXCategoryViewController> QXCategoryViewController::create()
{
    return std::make_shared<QXCategoryViewController>();
}

std::string QXCategoryViewController::listTitle() const
{
    return "类别";
}

void QXCategoryViewController::handBack(const platform::Json& row)
{
    if (auto receiver = delegate(); receiver && receiver->respondsToGetCategory())
        receiver->getCategory(row);
}
