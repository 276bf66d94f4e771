#include "chat/RobotChatViewController.h"

std::shared_ptr<RobotChatViewController> RobotChatViewController::initWithChatterConversationType(const std::string& chatter,
                                                                                                 int conversationType)
{
    return ChatViewController::initWithChatterConversationType<RobotChatViewController>(chatter, conversationType);
}

std::shared_ptr<RobotChatViewController> RobotChatViewController::initWithChatterIsGroup(const std::string& chatter, bool isGroup)
{
    return initWithChatterConversationType(chatter, isGroup ? 1 : 0);
}

platform::Json RobotChatViewController::outgoingMessageExt() const
{
    return platform::Json{{"em_robot_message", true}};
}
