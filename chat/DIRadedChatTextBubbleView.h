#pragma once

#include "chat/IMChatTextBubbleView.h"

// The robot chat's text bubble: a robot menu message shows its title and one line per entry,
// each entry tappable where its text first occurs (its event sends the entry); any other message
// shows as the text bubble shows it.
class DIRadedChatTextBubbleView : public IMChatTextBubbleView {
public:
    explicit DIRadedChatTextBubbleView(platform::Rect frame = {}) : IMChatTextBubbleView(frame) {}

    // Rewrites the model's content to the menu text.
    void setModel(std::shared_ptr<MessageModel> model) override;

    std::string typeName() const override { return "DIRadedChatTextBubbleView"; }
};
