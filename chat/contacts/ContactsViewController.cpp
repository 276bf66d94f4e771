#include "chat/contacts/ContactsViewController.h"

#include "platform/foundation/Bundle.h"

void ContactsViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(platform::Color::whiteColor());
    setTitle(platform::Bundle::localizedStringForKey("title.addressbook"));
}
