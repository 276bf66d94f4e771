#include "chat/IMChatImageBubbleView.h"

#include "chat/ChatRouterEvents.h"
#include "chat/MessageModel.h"

#include "platform/kits/ImageCache.h"

#include <cmath>

namespace {

// The picture's size as the bubble reads it: a side that is negative or no number counts as 0,
// and a picture with a side of 0 as a square.
platform::Size pictureSize(const MessageModel* model)
{
    auto side = [](double value) { return std::isfinite(value) && value > 0 ? value : 0.0; };
    const double w = model ? side(model->size.width) : 0;
    const double h = model ? side(model->size.height) : 0;
    if (w == 0 || h == 0)
        return {IMChatImageBubbleView::kMaxSide, IMChatImageBubbleView::kMaxSide};
    return {w, h};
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
