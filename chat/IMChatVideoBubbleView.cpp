/*
 * Lays a play button over the inherited picture bubble; it is made once and centred again on each
 * layout pass.
 */
#include "chat/IMChatVideoBubbleView.h"

#include "chat/ChatRouterEvents.h"

IMChatVideoBubbleView::IMChatVideoBubbleView(platform::Rect frame) : IMChatImageBubbleView(frame)
{
    videoPlayButton_ = std::make_shared<platform::Button>(platform::Rect(0, 0, 50, 50));
    videoPlayButton_->setBackgroundImage(platform::Image::named("chat_video_play.png"));
    // The button lives and dies with this bubble.
    videoPlayButton_->addTarget(this, [this](platform::Control&) { raise(ChatRouterEvents::kVideoTap); }, platform::TouchUpInside);
    addSubview(videoPlayButton_);
}

void IMChatVideoBubbleView::layoutSubviews()
{
    IMChatImageBubbleView::layoutSubviews();
    const platform::Rect b = bounds();
    // Half the button's side off the centre: a 200 by 150 bubble puts it at 75, 50.
    videoPlayButton_->setFrame(platform::Rect(b.width() / 2 - 25, b.height() / 2 - 25, 50, 50));
}
