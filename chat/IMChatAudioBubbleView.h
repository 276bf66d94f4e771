#pragma once

#include "chat/IMChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cstdint>
#include <memory>
#include <vector>

// A voice message, 81 x 41: the speaker picture (its four frames turning while the message
// plays), the length in seconds ("5'", from 1 to kLongestVoice), and on a received message not yet played a red dot across
// the bubble's top edge; a tap raises the voice event.
class IMChatAudioBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kWidth = 81;
    static constexpr double kHeight = 41;
    // The longest voice message shown, in seconds: about 109 minutes, past what any recording
    // sent as an attachment holds. The sender states the length; one past this is not shown.
    static constexpr int64_t kLongestVoice = 6553;

    explicit IMChatAudioBubbleView(platform::Rect frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::Size sizeThatFits(platform::Size) const override { return {kWidth, kHeight}; }
    void layoutSubviews() override;
    static double heightForBubbleWithObject(const MessageModel&) { return kHeight; }

    void startAudioAnimation();
    void stopAudioAnimation();

    const std::shared_ptr<platform::ImageView>& animationImageView() const { return animationImageView_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::ImageView>& isReadView() const { return isReadView_; }

    std::string typeName() const override { return "IMChatAudioBubbleView"; }

protected:
    void bubbleViewPressed(platform::GestureRecognizer& recognizer) override;

private:
    std::shared_ptr<platform::ImageView> animationImageView_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::ImageView> isReadView_;
    std::vector<std::shared_ptr<platform::Image>> senderAnimationImages_;
    std::vector<std::shared_ptr<platform::Image>> recevierAnimationImages_;
};
