/*
 * Tells which user names belong to robots and turns a robot's menu message into text. The names
 * live in one map, which isRobotWithUsername fills from the chat client on demand and
 * addRobotsToMemory replaces as a whole; the nickname lookup reads that map but does not fill it.
 * The menu functions use no shared state: they read the message's extension, and the two that
 * return text first ask isRobotMenuMessage.
 */
#include "chat/RobotManager.h"

#include "platform/foundation/Text.h"
#include "platform/services/ChatClient.h"
#include "platform/services/ChatMessage.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowercased(std::string text)
{
    // The unsigned char parameter matters: passing tolower a negative char, as bytes from 0x80 up
    // can be, is undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const platform::Json& choiceOf(const platform::ChatMessage& message)
{
    return platform::valueForKey(platform::valueForKey(message.ext, "msgtype"), "choice");
}

} // namespace

RobotManager& RobotManager::sharedInstance()
{
    static RobotManager manager;
    return manager;
}

bool RobotManager::isRobotWithUsername(const std::string& username)
{
    // An empty map counts as not loaded. If the client has no robots either, the map stays empty
    // and the next call asks again.
    if (robotSource_.empty())
        addRobotsToMemory(platform::ChatClient::shared().robotList());
    return robotSource_.count(lowercased(username)) > 0;
}

std::string RobotManager::getRobotNickWithUsername(const std::string& username) const
{
    const auto found = robotSource_.find(lowercased(username));
    // The fallback is the name as it was passed in, not its lowercased form.
    return found == robotSource_.end() ? username : found->second.nickname;
}

void RobotManager::addRobotsToMemory(const std::vector<platform::ChatRobot>& robots)
{
    if (robots.empty())
        return;
    // The new list replaces the old one, so robots absent from it are forgotten.
    robotSource_.clear();
    for (const auto& robot : robots)
        robotSource_[lowercased(robot.username)] = robot;
}

bool RobotManager::isRobotMenuMessage(const platform::ChatMessage& message)
{
    // Only the presence of "em_robot_message" counts, not its value; "choice" must be a
    // dictionary.
    return message.ext.is_object() && message.ext.contains("em_robot_message") && message.ext.contains("msgtype") &&
           choiceOf(message).is_object();
}

std::string RobotManager::getRobotMenuMessageDigest(const platform::ChatMessage& message)
{
    return isRobotMenuMessage(message) ? platform::stringValue(platform::valueForKey(choiceOf(message), "title")) : std::string();
}

std::string RobotManager::getRobotMenuMessageContent(const platform::ChatMessage& message)
{
    if (!isRobotMenuMessage(message))
        return {};
    std::string content = platform::stringValue(platform::valueForKey(choiceOf(message), "title"));
    // A menu without a title shows nothing, whatever its list.
    if (content.empty())
        return {};
    const platform::Json& list = platform::valueForKey(choiceOf(message), "list");
    if (list.is_array()) {
        // Title "Menu" with the list "A", "B" becomes three lines: Menu, A, B.
        for (const auto& entry : list)
            content += "\n" + platform::stringValue(entry);
    }
    return content;
}
