#pragma once

#include "platform/foundation/Json.h"
#include "platform/services/ChatRobot.h"

#include <map>
#include <string>
#include <vector>

namespace platform {
struct ChatMessage;
}

// Which chat user names are robots (from the chat client's robot list, kept by lowercased user
// name), and the robot menu messages: an extension with "em_robot_message" and a "msgtype" ->
// "choice" dictionary of a "title" and a "list" of texts. Main thread.
class RobotManager {
public:
    static RobotManager& sharedInstance();

    // Loads the client's robot list first while none is known.
    bool isRobotWithUsername(const std::string& username);
    // The robot's nickname, else the user name itself; never loads the list.
    std::string getRobotNickWithUsername(const std::string& username) const;
    // An empty list changes nothing.
    void addRobotsToMemory(const std::vector<platform::ChatRobot>& robots);
    static bool isRobotMenuMessage(const platform::ChatMessage& message);
    static std::string getRobotMenuMessageDigest(const platform::ChatMessage& message);
    static std::string getRobotMenuMessageContent(const platform::ChatMessage& message);

    // Tests: forgets the robots.
    void resetForTesting() { robotSource_.clear(); }

private:
    std::map<std::string, platform::ChatRobot> robotSource_;
};
