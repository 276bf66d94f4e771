/*
 * Keeps the message and the background picture for the bubbles derived from it and turns a tap
 * into an event. The constructor adds the background first, so what derived classes add lies over
 * it. A tap calls the virtual bubbleViewPressed, whose overrides choose the event.
 */
#include "chat/IMChatBaseBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"

#include "platform/ui/TapGestureRecognizer.h"

IMChatBaseBubbleView::IMChatBaseBubbleView(platform::Rect frame) : View(frame)
{
    setBackgroundColor(platform::Color::clear());
    backImageView_ = std::make_shared<platform::ImageView>(bounds());
    backImageView_->setUserInteractionEnabled(true);
    backImageView_->setMultipleTouchEnabled(true);
    backImageView_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    addSubview(backImageView_);
    auto tap = std::make_shared<platform::TapGestureRecognizer>();
    // The recogniser lives and dies with this view.
    tap->addTarget(this, [this](platform::GestureRecognizer& recognizer) { bubbleViewPressed(recognizer); });
    addGestureRecognizer(tap);
}

void IMChatBaseBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    model_ = std::move(model);
    const bool own = model_ && model_->isSender;
    auto picture = platform::Image::named(own ? "chat_sender_bg" : "chat_receiver_bg");
    // The left cap differs by side, 5 for the user's own and 35 for a received bubble; a missing
    // picture clears the background.
    backImageView_->setImage(picture ? picture->stretchableImageWithLeftCapWidthTopCapHeight(own ? 5 : 35, 35) : nullptr);
}

double IMChatBaseBubbleView::heightForBubbleWithObject(const MessageModel&) { return 30; }

void IMChatBaseBubbleView::bubbleViewPressed(platform::GestureRecognizer&) { raise(ChatRouterEvents::kBubbleTap); }

void IMChatBaseBubbleView::raise(const char* name)
{
    // A handler up the chain may drop this row, so the view holds itself until the event returns;
    // it must therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    routerEventWithNameUserInfo(name, {{ChatRouterEvents::kMessageKey, model_}});
}

double IMChatBaseBubbleView::contentX() const { return model_ && model_->isSender ? kPadding : kPadding + kArrowWidth; }
