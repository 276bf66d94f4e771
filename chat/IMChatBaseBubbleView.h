#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <memory>

class MessageModel;

// The bubble a message row draws its message in: the stretched bubble picture, its tail on the
// sender's side (right for the user's own, left for received ones), behind the content. A tap on
// the bubble raises the bubble's event (the base's generic one, which the chat screen ignores).
class IMChatBaseBubbleView : public platform::View {
public:
    // The space around the content, and what the tail adds on its side.
    static constexpr double kPadding = 8;
    static constexpr double kArrowWidth = 5;

    explicit IMChatBaseBubbleView(platform::Rect frame = {});

    const std::shared_ptr<MessageModel>& model() const { return model_; }
    virtual void setModel(std::shared_ptr<MessageModel> model);
    const std::shared_ptr<platform::ImageView>& backImageView() const { return backImageView_; }

    // The height a row gives this kind of bubble, before any cell exists.
    static double heightForBubbleWithObject(const MessageModel& model);

    std::string typeName() const override { return "IMChatBaseBubbleView"; }

protected:
    virtual void bubbleViewPressed(platform::GestureRecognizer& recognizer);
    // Raises the event with the model under "message", from this view up the chain.
    void raise(const char* name);
    // Where the content starts: after the margin, and after the tail for a received message.
    double contentX() const;

private:
    std::shared_ptr<MessageModel> model_;
    std::shared_ptr<platform::ImageView> backImageView_;
};
