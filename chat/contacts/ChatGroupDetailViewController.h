#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

// The details of one group, opened from the group's chat.
class ChatGroupDetailViewController : public platform::ViewController {
public:
    static std::shared_ptr<ChatGroupDetailViewController> initWithGroupId(const std::string& groupId);

    const std::string& groupId() const { return groupId_; }

private:
    std::string groupId_;
};
