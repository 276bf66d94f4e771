#pragma once

#include "chat/IMChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>

// A location message: the map preview picture with the address over its lower edge, 111 points
// high, at least 95 points of picture wide and at most 130 of address; a tap raises its event.
class IMChatLocationBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kHeight = 111;

    explicit IMChatLocationBubbleView(platform::Rect frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;
    static double heightForBubbleWithObject(const MessageModel&) { return kHeight; }

    const std::shared_ptr<platform::ImageView>& locationImageView() const { return locationImageView_; }
    const std::shared_ptr<platform::Label>& addressLabel() const { return addressLabel_; }

    std::string typeName() const override { return "IMChatLocationBubbleView"; }

protected:
    void bubbleViewPressed(platform::GestureRecognizer& recognizer) override;

private:
    std::shared_ptr<platform::ImageView> locationImageView_;
    std::shared_ptr<platform::Label> addressLabel_;
};
