#pragma once

#include "chat/ChatViewController.h"

#include <memory>
#include <string>

// The chat with a robot: every message it sends says so ("em_robot_message"), so the robot
// answers with its menus; a tapped menu entry goes back as a text.
class RobotChatViewController : public ChatViewController {
public:
    static std::shared_ptr<RobotChatViewController> initWithChatterConversationType(const std::string& chatter,
                                                                                    int conversationType);
    // Group YES is a group chat (1), NO a one-to-one chat (0).
    static std::shared_ptr<RobotChatViewController> initWithChatterIsGroup(const std::string& chatter, bool isGroup);

    platform::Json outgoingMessageExt() const override;
    // Message rows in the robot's cells, each with the head picture its model has (not the
    // opener's).
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                          const platform::IndexPath& indexPath) override;
};
