#include "chat/contacts/ChatGroupDetailViewController.h"

std::shared_ptr<ChatGroupDetailViewController> ChatGroupDetailViewController::initWithGroupId(const std::string& groupId)
{
    auto details = std::make_shared<ChatGroupDetailViewController>();
    details->groupId_ = groupId;
    return details;
}
