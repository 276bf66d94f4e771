#include "chat/UserProfileManager.h"

#include "platform/services/ChatClient.h"

UserProfileManager& UserProfileManager::sharedInstance()
{
    static UserProfileManager manager;
    return manager;
}

void UserProfileManager::initProfileStore()
{
    username_ = platform::stringValue(platform::valueForKey(platform::ChatClient::shared().loginInfo(), "username"));
    started_ = true;
}

void UserProfileManager::clearProfileStore()
{
    username_.clear();
    started_ = false;
}
