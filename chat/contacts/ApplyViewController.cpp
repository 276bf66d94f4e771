#include "chat/contacts/ApplyViewController.h"

#include "chat/contacts/InvitationManager.h"
#include "platform/services/ChatClient.h"

std::shared_ptr<ApplyViewController> ApplyViewController::shareController()
{
    static const auto shared = std::make_shared<ApplyViewController>();
    return shared;
}

void ApplyViewController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    const std::string user = platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    dataSource_ = InvitationManager::sharedInstance().applyEmtitiesWithloginUser(user);
}

void ApplyViewController::clear() { dataSource_.clear(); }
