/*
 * Adds just a localized title after the base class has set the layout.
 */
#include "chat/contacts/BlackListViewController.h"

#include "platform/foundation/Bundle.h"

void BlackListViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(platform::Bundle::localizedStringForKey("title.buddyBlock"));
}
