#pragma once

#include "chat/IMChatImageBubbleView.h"

#include "platform/ui/Button.h"

#include <memory>

// A video message: its thumbnail as a picture bubble shows it, with a 50-point play button in the
// middle that raises the video's event; a tap elsewhere on the bubble raises the picture's.
class IMChatVideoBubbleView : public IMChatImageBubbleView {
public:
    explicit IMChatVideoBubbleView(platform::Rect frame = {});

    void layoutSubviews() override;

    const std::shared_ptr<platform::Button>& videoPlayButton() const { return videoPlayButton_; }

    std::string typeName() const override { return "IMChatVideoBubbleView"; }

private:
    std::shared_ptr<platform::Button> videoPlayButton_;
};
