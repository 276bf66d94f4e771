#include "chat/IMChatImageBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"

#include "platform/av/MediaProbe.h"
#include "platform/kits/ImageCache.h"
#include "platform/services/ChatMessage.h"
#include "platform/ui/ImageCodec.h"

namespace {

// The picture's size as the bubble reads it. The sender states it: a size no picture or movie
// the app shows could have (a side that is no number, not above 0 or past the longest side that
// decodes, more pixels than the budget) counts as none, and a picture of no size shows as a square.
platform::Size pictureSize(const MessageModel* model)
{
    const platform::Size square{IMChatImageBubbleView::kMaxSide, IMChatImageBubbleView::kMaxSide};
    if (!model)
        return square;
    const double w = model->size.width;
    const double h = model->size.height;
    const uint64_t budget = model->type == static_cast<int64_t>(platform::ChatBodyType::Video)
                                ? platform::av::videoPixelLimit()
                                : platform::ImageCodec::pixelLimit();
    return platform::ImageCodec::fits(w, h, budget) ? platform::Size{w, h} : square;
}

} // namespace

IMChatImageBubbleView::IMChatImageBubbleView(platform::Rect frame) : IMChatBaseBubbleView(frame)
{
    imageView_ = std::make_shared<platform::ImageView>();
    addSubview(imageView_);
}

void IMChatImageBubbleView::setModel(std::shared_ptr<MessageModel> model)
{
    IMChatBaseBubbleView::setModel(std::move(model));
    const MessageModel* shown = this->model().get();
    if (!shown) {
        imageView_->setImage(platform::Image::named("imageDownloadFail.png"));
        return;
    }
    auto picture = shown->isSender ? shown->image : shown->thumbnailImage;
    if (!picture)
        picture = shown->image;
    if (picture)
        imageView_->setImage(picture);
    else
        platform::ImageCache::setImageWithURL(*imageView_, shown->imageRemoteURL, platform::Image::named("imageDownloadFail.png"));
}

platform::Size IMChatImageBubbleView::sizeThatFits(platform::Size) const
{
    const platform::Size size = pictureSize(model().get());
    if (size.width > size.height)
        return {kMaxSide + 21, size.height * kMaxSide / size.width + 16};
    return {size.width * kMaxSide / size.height + 21, kMaxSide + 16};
}

double IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel& model)
{
    const platform::Size size = pictureSize(&model);
    return size.width > size.height ? size.height * kMaxSide / size.width + 16 : kMaxSide + 16;
}

void IMChatImageBubbleView::layoutSubviews()
{
    const platform::Rect b = bounds();
    imageView_->setFrame(platform::Rect(contentX(), kPadding, b.width() - 21, b.height() - 16));
}

void IMChatImageBubbleView::bubbleViewPressed(platform::GestureRecognizer&) { raise(ChatRouterEvents::kImageBubbleTap); }
