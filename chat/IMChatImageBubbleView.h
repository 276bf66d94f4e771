#pragma once

#include "chat/IMChatBaseBubbleView.h"

#include "platform/ui/ImageView.h"

#include <memory>

// A picture message: the picture's longer side at 120 points inside the bubble's margins (a
// picture of no size, or of a size no picture could have, at 120 x 120). The user's own shows the
// picture, a received one its thumbnail, either else the other, else the picture from its
// address; a tap raises the picture's event.
class IMChatImageBubbleView : public IMChatBaseBubbleView {
public:
    static constexpr double kMaxSide = 120;

    explicit IMChatImageBubbleView(platform::Rect frame = {});

    void setModel(std::shared_ptr<MessageModel> model) override;
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;
    static double heightForBubbleWithObject(const MessageModel& model);

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }

    std::string typeName() const override { return "IMChatImageBubbleView"; }

protected:
    void bubbleViewPressed(platform::GestureRecognizer& recognizer) override;

private:
    std::shared_ptr<platform::ImageView> imageView_;
};
