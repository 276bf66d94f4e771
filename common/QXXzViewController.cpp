/*
 * Hands a picked row to the delegate and then pops, even when no delegate is left; the title is
 * read once in viewDidLoad, so an opener has to set it before the view loads.
 */
#include "common/QXXzViewController.h"

#include "platform/ui/NavigationController.h"

std::shared_ptr<QXXzViewController> QXXzViewController::create()
{
    return std::make_shared<QXXzViewController>();
}

void QXXzViewController::viewDidLoad()
{
    QXNameListViewController::viewDidLoad();
    setTitle(titStr_);
}

void QXXzViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QXXzViewController::didChooseRow(const platform::Json& row)
{
    if (auto receiver = delegate(); receiver && receiver->respondsToChooseToTag())
        receiver->chooseToTag(row, index_);
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
