/*
 * Fills and lays out the bubble of a voice message. The constructor builds the speaker picture,
 * the length label and the red dot and loads both sets of frames once; setModel then sets them for
 * the message at hand, again whenever the bubble is reused. The layout reads the model kept by the
 * base class to choose the side, and a tap arrives through the base class and leaves as the voice
 * event.
 */
#include "chat/IMChatAudioBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"

#include "platform/foundation/Format.h"

namespace {

constexpr double kAnimationSide = 25;
constexpr double kLabelWidth = 30;
constexpr double kLabelHeight = 15;
constexpr double kDotSide = 10;

} // namespace

IMChatAudioBubbleView::IMChatAudioBubbleView(platform::Rect frame) : IMChatBaseBubbleView(frame)
{
    animationImageView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, kAnimationSide, kAnimationSide));
    animationImageView_->setAnimationDuration(1);
    addSubview(animationImageView_);

    timeLabel_ = std::make_shared<platform::Label>(platform::Rect(0, 0, kLabelWidth, kLabelHeight));
    timeLabel_->setFont(platform::Font::boldSystemFont(14));
    timeLabel_->setTextAlignment(platform::TextAlignment::Center);
    timeLabel_->setTextColor(platform::Color::grayColor());
    timeLabel_->setBackgroundColor(platform::Color::clear());
    addSubview(timeLabel_);

    isReadView_ = std::make_shared<platform::ImageView>(platform::Rect(0, 0, kDotSide, kDotSide));
    isReadView_->setBackgroundColor(platform::Color::redColor());
    isReadView_->layer().cornerRadius = kDotSide / 2;
    isReadView_->setClipsToBounds(true);
    addSubview(isReadView_);

    for (int i = 0; i < 4; ++i) {
        // The numbers run from 000 to 003. The sender's names have an underscore before them and
        // the receiver's have none, so one format cannot serve both.
        senderAnimationImages_.push_back(platform::Image::named(platform::format("chat_sender_audio_playing_00%d", i)));
        recevierAnimationImages_.push_back(platform::Image::named(platform::format("chat_receiver_audio_playing00%d", i)));
    }
}

void IMChatAudioBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(std::move(model));
    const MessageModel* shown = this->model().get();
    // A reused bubble must not keep the length of the message it showed before.
    const bool possible = shown && shown->time > 0 && shown->time <= kLongestVoice;
    timeLabel_->setText(possible ? platform::format("%d'", static_cast<long long>(shown->time)) : std::string());
    const bool own = shown && shown->isSender;
    isReadView_->setHidden(own || !shown || shown->isPlayed);
    animationImageView_->setImage(platform::Image::named(own ? "chat_sender_audio_playing_full" : "chat_receiver_audio_playing_full"));
    animationImageView_->setAnimationImages(own ? senderAnimationImages_ : recevierAnimationImages_);
    // The frames are in place before the animation starts. A bubble reused for a message that is
    // not playing has to be stopped here, or it could go on turning.
    if (shown && shown->isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
}

void IMChatAudioBubbleView::layoutSubviews()
{
    const platform::Rect b = bounds();
    const double middle = b.height() / 2;
    if (model() && model()->isSender) {
        // Counted from the right edge inwards: in a bubble 81 wide x is 81 - 5 - 25 - 8 = 43, and
        // the label takes 8 to 38.
        const double x = b.width() - kArrowWidth - kAnimationSide - kPadding;
        animationImageView_->setFrame(platform::Rect(x, middle - kAnimationSide / 2, kAnimationSide, kAnimationSide));
        timeLabel_->setFrame(platform::Rect(x - 5 - kLabelWidth, middle - kLabelHeight / 2, kLabelWidth, kLabelHeight));
        // The dot needs no place here, as setModel hides it on the user's own messages.
        return;
    }
    animationImageView_->setImage(platform::Image::named("chat_receiver_audio_playing_full"));
    const double x = kPadding + kArrowWidth;
    animationImageView_->setFrame(platform::Rect(x, middle - kAnimationSide / 2, kAnimationSide, kAnimationSide));
    const double labelX = x + kAnimationSide + 10;
    timeLabel_->setFrame(platform::Rect(labelX, middle - kLabelHeight / 2, kLabelWidth, kLabelHeight));
    // In a bubble 81 wide labelX is 48, so the dot spans 73 to 83 across and -5 to 5 down: it
    // reaches past the bubble's bounds and would be cut if the bubble clipped its subviews.
    isReadView_->setFrame(platform::Rect(labelX + kLabelWidth - kDotSide / 2, -kDotSide / 2, kDotSide, kDotSide));
}

void IMChatAudioBubbleView::startAudioAnimation() { animationImageView_->startAnimating(); }

void IMChatAudioBubbleView::stopAudioAnimation() { animationImageView_->stopAnimating(); }

void IMChatAudioBubbleView::bubbleViewPressed(platform::GestureRecognizer&) { raise(ChatRouterEvents::kAudioBubbleTap); }
