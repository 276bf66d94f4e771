#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace sampleserver {

// The chat relay's robots, from chat/robots.json: each has a user name, a nickname, a menu (a
// title and its entries) and an answer for each entry. A robot answers every message the relay
// accepts for it at once: an entry of its menu sent back gets that entry's answer, anything else
// the menu, as a menu message ({"em_robot_message": true, "msgtype": {"choice": {"title",
// "list"}}}) that a robot chat draws with tappable entries. Read only once made: the relay calls
// it under its own lock or none.
class SampleChatRobots {
public:
    // The "robots" array of chat/robots.json; entries without a user name are left out.
    explicit SampleChatRobots(const platform::Json& robots);

    // {"username", "nickname"} each, as clients list them.
    platform::Json list() const;
    // The robot's answer to a message the relay accepted for it, as the relay queues messages
    // (from the robot to the sender, right after the question by the sender's clock); null when
    // the message is for no robot.
    platform::Json answer(const platform::Json& question) const;

private:
    const platform::Json* robotNamed(const std::string& username) const;

    platform::Json robots_;
};

} // namespace sampleserver
