/*
 * Pops the stack for tag 1; any other tag does nothing here.
 */
#include "app/QXLogViewController.h"

#include "platform/ui/NavigationController.h"

void QXLogViewController::onClick(platform::Button& sender)
{
    if (sender.tag() == 1 && navigationController())
        navigationController()->popViewControllerAnimated(true);
}
