/*
 * Answers chat messages addressed to robots by looking them up in a list filtered once in the
 * constructor. A question goes in as the relay's JSON message; its "to" picks the robot, its first
 * body picks the answer, and the reply comes back with sender and receiver swapped. Nothing is
 * remembered between questions, so equal questions get equal replies.
 */
#include "tools/sampleserver/SampleChatRobots.h"

namespace sampleserver {

namespace {

constexpr int kTextBody = 1;
constexpr int kDelivered = 2;

platform::Json robotText(const std::string& text, platform::Json ext)
{
    return {{"bodies", platform::Json::array({{{"type", kTextBody}, {"text", text}}})}, {"ext", std::move(ext)}};
}

} // namespace

// Keeps the data's order; anything but an array leaves no robots, so answer() then returns null
// for every message.
SampleChatRobots::SampleChatRobots(const platform::Json& robots) : robots_(platform::Json::array())
{
    if (!robots.is_array())
        return;
    for (const auto& robot : robots) {
        if (robot.is_object() && !platform::stringValue(platform::valueForKey(robot, "username")).empty())
            robots_.push_back(robot);
    }
}

platform::Json SampleChatRobots::list() const
{
    platform::Json list = platform::Json::array();
    for (const auto& robot : robots_) {
        platform::Json entry{{"username", platform::stringValue(platform::valueForKey(robot, "username"))}};
        const std::string nickname = platform::stringValue(platform::valueForKey(robot, "nickname"));
        // The key is left out rather than sent empty.
        if (!nickname.empty())
            entry["nickname"] = nickname;
        list.push_back(std::move(entry));
    }
    return list;
}

// The pointer leads into robots_, so it holds only while that array is unchanged. Of two robots
// with one name the first is found.
const platform::Json* SampleChatRobots::robotNamed(const std::string& username) const
{
    for (const auto& robot : robots_) {
        if (platform::stringValue(platform::valueForKey(robot, "username")) == username)
            return &robot;
    }
    return nullptr;
}

platform::Json SampleChatRobots::answer(const platform::Json& question) const
{
    const std::string robotName = platform::stringValue(platform::valueForKey(question, "to"));
    const platform::Json* robot = robotNamed(robotName);
    if (!robot)
        return nullptr;
    const platform::Json& menu = platform::valueForKey(*robot, "menu");
    const std::string title = platform::stringValue(platform::valueForKey(menu, "title"));

    // A text that is one of the menu's entries (as a tap on it sends it) gets its answer.
    const platform::Json& bodies = platform::valueForKey(question, "bodies");
    // Only the first body counts; a message without one gives a null value here, which leads to
    // the menu.
    const platform::Json& first = bodies.is_array() && !bodies.empty() ? bodies.front() : platform::Json();
    const bool isText = platform::intValue(platform::valueForKey(first, "type")) == kTextBody;
    const std::string asked = isText ? platform::stringValue(platform::valueForKey(first, "text")) : std::string();
    const platform::Json& answers = platform::valueForKey(*robot, "answers");
    const std::string entryAnswer = asked.empty() ? std::string() : platform::stringValue(platform::valueForKey(answers, asked));
    // An entry that has no answer text falls back to the menu too.
    platform::Json reply = !entryAnswer.empty()
                               ? robotText(entryAnswer, {{"em_robot_message", true}})
                               : robotText(title, {{"em_robot_message", true},
                                                   {"msgtype", {{"choice", {{"title", title}, {"list", platform::valueForKey(menu, "list")}}}}}});

    const std::string asker = platform::stringValue(platform::valueForKey(question, "from"));
    // The asker's name keeps replies apart when two users' messages share an id: "7" from ann
    // becomes "re-ann-7".
    reply["messageId"] = "re-" + asker + "-" + platform::stringValue(platform::valueForKey(question, "messageId"));
    reply["from"] = robotName;
    reply["conversationChatter"] = robotName;
    reply["to"] = asker;
    reply["chatType"] = 0;
    // One past the question's time, so 1000 gives 1001 and the reply sorts after it.
    reply["timestamp"] = platform::longLongValue(platform::valueForKey(question, "timestamp")) + 1;
    reply["isRead"] = false;
    reply["deliveryState"] = kDelivered;
    return reply;
}

} // namespace sampleserver
