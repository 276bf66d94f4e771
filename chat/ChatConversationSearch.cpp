#include "chat/ChatConversationSearch.h"

#include "chat/RobotManager.h"
#include "chat/UserProfileManager.h"
#include "platform/services/ChatConversation.h"

std::string ChatConversationSearch::showName(const platform::ChatConversation& conversation)
{
    const std::string& chatter = conversation.chatter();
    switch (conversation.conversationType()) {
    case platform::ChatType::Chat:
        if (RobotManager::sharedInstance().isRobotWithUsername(chatter))
            return RobotManager::sharedInstance().getRobotNickWithUsername(chatter);
        return UserProfileManager::sharedInstance().getNickNameWithUsername(chatter);
    case platform::ChatType::GroupChat: {
        // "isPublic" alone names nothing: the subject reads as empty then.
        const platform::Json ext = conversation.ext();
        if (ext.contains("groupSubject") || ext.contains("isPublic"))
            return platform::stringValue(platform::valueForKey(ext, "groupSubject"));
        return chatter;
    }
    default:
        return chatter;
    }
}
