#pragma once

#include "chat/IMChatViewCell.h"

#include <memory>
#include <string>

// The robot chat's message row: a text shows in the robot's bubble, whose menu entries a finger
// taps; the other kinds show as in any chat.
class IMRotbotChatViewCell : public IMChatViewCell {
public:
    using IMChatViewCell::IMChatViewCell;

    static std::shared_ptr<IMRotbotChatViewCell> initWithMessageModelReuseIdentifier(const MessageModel& model,
                                                                                     const std::string& reuseIdentifier);

    void setupSubviewsForMessageModel(const MessageModel& model) override;

    static std::shared_ptr<IMChatBaseBubbleView> bubbleViewForMessageModel(const MessageModel& model);
    // As any chat's, 40 for a kind outside 1 to 5.
    static double bubbleViewHeightForMessageModel(const MessageModel& model);

    std::string typeName() const override { return "IMRotbotChatViewCell"; }
};
