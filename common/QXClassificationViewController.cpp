/*
 * Fills in the two points the base filter list leaves open: its title, taken from titStr(), and
 * the delivery of a tapped row to the delegate.
 */
#include "common/QXClassificationViewController.h"

std::shared_ptr<QXClassificationViewController> QXClassificationViewController::create()
{
    return std::make_shared<QXClassificationViewController>();
}

std::string QXClassificationViewController::listTitle() const
{
    return titStr();
}

void QXClassificationViewController::handBack(const platform::Json& row)
{
    if (auto receiver = delegate(); receiver && receiver->respondsToGetClassification())
        receiver->getClassification(row);
}
