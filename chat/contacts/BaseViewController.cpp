/*
 * Clears the extended layout edges once the platform's own loading is done.
 */
#include "chat/contacts/BaseViewController.h"

void BaseViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    setEdgesForExtendedLayout(0);
}
